#include "uninst/StandaloneRelocation.h"

#include "uninst/Relocation.h"
#include "uninst/UninstTexts.h"

#include "actions/AdminOnlyFolder.h"
#include "installer/common/HandleText.h"
#include "installer/common/Product.h"
#include "rudaz/Paths.h"
#include "installer/common/RunLog.h"
#include "rudaz/Handles.h"
#include "rudaz/SpecialFolders.h"

#include <cstdlib>
#include <vector>

namespace {

const int kCopyAttempts = 10;

// Moves the running program's file to a free name in directory and puts a
// copy back in its place. The moved file's path, or empty when the file
// cannot be moved or the copy cannot be put back (then it is moved back).
std::string MoveOwnFileAway(const std::string& ownPath, const std::string& directory)
{
    std::srand(GetTickCount() ^ GetCurrentProcessId());
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const std::string moved = JoinPath(directory, TemporaryCopyName(attempt));
        if (!MoveFileA(ownPath.c_str(), moved.c_str())) {
            if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return std::string();
        }
        if (CopyFileA(moved.c_str(), ownPath.c_str(), TRUE))
            return moved;
        MoveFileA(moved.c_str(), ownPath.c_str());
        return std::string();
    }
    return std::string();
}

std::string CopyOwnFile(const std::string& ownPath, const std::string& directory)
{
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const std::string copy = JoinPath(directory, TemporaryCopyName(attempt));
        if (CopyFileA(ownPath.c_str(), copy.c_str(), TRUE))
            return copy;
    }
    return std::string();
}

// The channel an installer would give: a 4-byte block and an event, both
// inherited by the copy.
struct OwnChannel {
    RIDez::UniqueHandle block;
    RIDez::UniqueMapView view;
    RIDez::UniqueHandle done;

    bool Create()
    {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        block.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, sizeof(DWORD), nullptr));
        if (block)
            view.reset(MapViewOfFile(block.get(), FILE_MAP_READ, 0, 0, sizeof(DWORD)));
        done.reset(CreateEventA(&inheritable, TRUE, FALSE, nullptr));
        return block && view && done;
    }
    DWORD Result() const { return *static_cast<const volatile DWORD*>(view.get()); }
};

std::string CopyCommandLine(const std::string& copy, const UninstOptions& options, bool takesLock,
                            const OwnChannel& channel)
{
    std::string commandLine = "\"" + copy + "\" \"" + options.productName + "\"";
    if (options.unattended)
        commandLine += " -unat";
    commandLine += " -done=" + HandleText(channel.done.get()) + " -result=" + HandleText(channel.block.get()) +
                   " -delete -standalone";
    if (takesLock)
        commandLine += " -takeLock";
    if (options.restartExitCode)
        commandLine += " -restartExitCode";
    commandLine += LogFileOption(RunLog::Instance().Path());
    return commandLine;
}

}  // namespace

bool UninstallThroughWaitedCopy(const std::string& ownPath, const UninstOptions& options, UninstallerLock& lock,
                                DWORD& result)
{
    OwnChannel channel;
    if (!channel.Create())
        return false;
    // Not the temporary directory itself: any user may put a library there
    // that a program started from it would load.
    const std::string directory = CreateAdminOnlyFolder(RIDez::TempFolder(), UninstallerFolderName);
    if (directory.empty())
        return false;
    std::string copy = MoveOwnFileAway(ownPath, directory);
    const bool moved = !copy.empty();
    if (!moved)
        copy = CopyOwnFile(ownPath, directory);
    if (copy.empty()) {
        RemoveDirectoryA(directory.c_str());
        return false;
    }

    // Neither this process nor the copy may keep the installation
    // directory in use while it is removed.
    SetCurrentDirectoryA(directory.c_str());
    const std::string commandLine = CopyCommandLine(copy, options, lock.CopyTakesItself(), channel);
    PROCESS_INFORMATION info = {};
    if (!StartCopyInItsFolder(copy, directory, commandLine, info, &lock)) {
        // A moved file is this running program: it and its folder go at the
        // next restart, or with the next run's sweep, and the copy put back
        // serves the site, in place.
        if (!moved)
            DeleteUnstartedCopy(copy, directory);
        return false;
    }
    RIDez::UniqueHandle thread(info.hThread);
    RIDez::UniqueHandle process(info.hProcess);

    HANDLE waitFor[] = {channel.done.get(), process.get()};
    WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
    // A copy that ended without reporting was stopped by something
    // unexpected: the uninstallation did not complete.
    result = WaitForSingleObject(channel.done.get(), 0) == WAIT_OBJECT_0 ? channel.Result() : UninstStopped;
    // The copy writes its last log line before it reports; this process's
    // own follows only when the copy has ended.
    WaitForSingleObject(process.get(), 5000);
    return true;
}
