#include "actions/RemoveOrQueue.h"

#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/RestartRequired.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/Unthrowing.h"

void RemoveOrQueueForRestart(const std::string& path, RemoveFunction remove, const RemovalTexts& texts) noexcept
{
    WithoutThrowing("RemoveOrQueueForRestart", [&] {
        WriteLine(texts.rollbackLine(ToConsoleText(path)));
        if (remove(path.c_str()))
            return;
        std::string reason = WinErrorText(GetLastError());
        WriteLine(texts.failedLine(ToConsoleText(reason)));
        if (g_settings.interactive)
            ShowBox(texts.failedBox(path, reason).c_str(), texts.boxCaption, MB_ICONERROR | MB_OK);
        WriteLine(texts.scheduling);
        if (!QueueForRestart(path))
            WriteLine(texts.schedulingFailed);
    });
}
