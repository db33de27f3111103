#include "installer/Completion.h"

#include "installer/Console.h"
#include "installer/FrontEndTexts.h"
#include "installer/InstallSettings.h"

#include <windows.h>

void ReportCompletion()
{
    if (g_settings.interactive)
        MessageBoxA(nullptr, CompletionBoxText().c_str(), CompletionCaption, MB_ICONINFORMATION);
    WriteLine(CompletionLine());
}
