#include "installer/Completion.h"

#include "installer/common/Console.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"
#include "installer/InstallProgress.h"

#include <windows.h>

void ReportCompletion()
{
    // The bar stands full while the box is up.
    InstallProgress::Finish();
    if (g_settings.interactive)
        ShowBox(CompletionBoxText().c_str(), CompletionCaption, MB_ICONINFORMATION);
    WriteLine(CompletionLine());
}
