/*
 * Holds the steps an installed file goes through besides the writing: recording its uninstall
 * command, settling whether an existing file may be overwritten, and removing it on rollback.
 * FileAction calls the first two before it extracts and the last when it must undo.
 */
#include "actions/InstalledFile.h"

#include "actions/ActionTexts.h"
#include "actions/PathUtil.h"
#include "actions/RemoveOrQueue.h"
#include "actions/UninstallParams.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"

#include <windows.h>

namespace {

// Byte-wise and ASCII letters only: a locale-aware comparison could fold a
// trail byte of a multibyte character and match a different path.
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    // Equal sizes also keep the index below valid for both strings.
    if (a.size() != b.size())
        return false;
    for (std::string::size_type i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        // "C:\APP" and "c:\app" match, but bytes 0xC4 and 0xE4 stay different, since neither lies
        // between 'A' and 'Z'.
        if (x != y)
            return false;
    }
    return true;
}

const StepFailure FileExistsStep = {
    ActionTexts::TargetFileExistsCaption,
    nullptr,  // the question is part of the box text
    ActionTexts::FileExistsCancelReason,
    ", aborting",
    ExitCode::TargetFileExists,
};

}  // namespace

void AppendFileUninstallCommand(const std::string& path, const std::string& mainExePath)
{
    // Whether the path exists is asked here, so this call must come before the file is written;
    // afterwards a new file would look like one found in place.
    AppendUninstallCommand(EqualIgnoringAsciiCase(path, mainExePath) ? DelMainFile : DelFile,
                           path, !PathExists(path));
}

void ConfirmOverwrite(const std::string& path)
{
    // The box shows the ANSI path, the console lines the converted one.
    std::string consolePath = ToConsoleText(path);
    ApplyFailurePolicy(FileExistsStep, FailureTexts{ActionTexts::FileExistsQuestion(path),
                                                    ActionTexts::FileExistsOverwrite(consolePath),
                                                    ActionTexts::FileExistsAbort(consolePath)});
}

void RemoveInstalledFile(const std::string& path) noexcept
{
    // The last two texts are for a directory that is kept, a case DirectoryAction fills in and a
    // file does not have.
    static const RemovalTexts texts = {
        ActionTexts::RollbackRemoving,      ActionTexts::FileDeletionFailed, ActionTexts::FileDeletionFailedBox,
        ActionTexts::FileDeletionFailedCaption, ActionTexts::SchedulingFile, ActionTexts::SchedulingFileFailed,
        nullptr,                                nullptr,
    };
    RemoveOrQueueForRestart(path, DeleteFileA, texts);
}
