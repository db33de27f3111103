#include "actions/RemoveOrQueue.h"

#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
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
        // Files are undone before their directories: what is left inside
        // and not queued by now stays at the restart too.
        const std::string kept = texts.keptLine ? FirstEntryNotQueued(path) : std::string();
        if (!kept.empty()) {
            const bool keptIsDirectory = IsDirectory(kept);
            if (g_settings.interactive)
                ShowBox(texts.keptBox(path, reason, kept, keptIsDirectory).c_str(), texts.boxCaption,
                        MB_ICONERROR | MB_OK);
            WriteLine(texts.keptLine(ToConsoleText(path), ToConsoleText(kept), keptIsDirectory));
            return;
        }
        if (g_settings.interactive)
            ShowBox(texts.failedBox(path, reason).c_str(), texts.boxCaption, MB_ICONERROR | MB_OK);
        WriteLine(texts.scheduling);
        if (!QueueForRestart(path))
            WriteLine(texts.schedulingFailed);
    });
}
