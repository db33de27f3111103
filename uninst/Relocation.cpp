#include "uninst/Relocation.h"

#include "uninst/EntryValues.h"
#include "uninst/HeldCopy.h"
#include "uninst/UnfinishedRemoval.h"
#include "installer/common/UninstallEntry.h"

#include "actions/AdminOnlyFolder.h"
#include "installer/common/HandleText.h"
#include "installer/common/Product.h"
#include "installer/common/RunLog.h"
#include "rudaz/Handles.h"
#include "rudaz/PathMatching.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"
#include "shared/UninstallerCopySweep.h"
#include "ZeDezOva/TextConversion.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int kCopyAttempts = 10;

// The first free name of the attempts; empty when every copy failed.
std::string CopyIntoDirectory(const std::string& ownPath, const std::string& directory)
{
    std::srand(GetTickCount() ^ GetCurrentProcessId());
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        std::string copy = JoinPath(directory, TemporaryCopyName(attempt));
        if (CopyFileA(ownPath.c_str(), copy.c_str(), TRUE))
            return copy;
    }
    return std::string();
}

// The wide "\\?\" form of a full path, which no length limit of the ANSI
// calls applies to.
std::wstring LongPathForm(const std::string& path)
{
    if (path.compare(0, 2, "\\\\") == 0)
        return L"\\\\?\\UNC\\" + AnsiToWide(path.substr(2));
    return L"\\\\?\\" + AnsiToWide(path);
}

}  // namespace

void DeleteUnstartedCopy(const std::string& copy, const std::string& directory)
{
    if (!DeleteFileA(copy.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        DeleteFileW(LongPathForm(copy).c_str());
    if (!RemoveDirectoryA(directory.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        RemoveDirectoryW(LongPathForm(directory).c_str());
    TakeBackUninstallerCopyQueue(copy, directory);
}

std::string TemporaryCopyName(int attempt)
{
    if (attempt == 0)
        return "uninst.exe";
    char name[20];
    std::snprintf(name, sizeof name, "uninst%04d.exe", std::rand() % 9999);
    return name;
}

std::string LogFileOption(const std::string& logPath)
{
    if (logPath.empty())
        return std::string();
    // The command line reads two backslashes as one: doubling every one
    // brings the path over as it is, a network path's leading pair too.
    // By characters: the trail byte 0x5C of a double-byte character is no
    // backslash, and a doubled one would reach the copy as an extra one.
    std::string doubled;
    for (size_t i = 0; i < logPath.size();) {
        size_t next = NextCharOffset(logPath, i);
        doubled.append(logPath, i, next - i);
        if (next - i == 1 && logPath[i] == '\\')
            doubled += '\\';
        i = next;
    }
    return " \"-log=" + doubled + "\"";
}

bool RelocationNeeded(const std::string& productName, const std::string& ownPath)
{
    if (productName.empty() || ownPath.empty())
        return false;
    // Once the entry is gone, a removal killed in its last steps still has
    // to delete the program that finishes it.
    std::string uninstallString;
    const std::string listed = ReadEntryValue(productName, UninstallEntry::UninstallString, uninstallString)
                                   ? UninstallEntry::UninstallerPath(uninstallString)
                                   : UnfinishedRemoval::Uninstaller(productName);
    // Started as "\\?\C:\...", the process may know its file as "C:\...".
    std::string registered = WithoutLongPathPrefix(listed);
    if (registered.empty())
        return false;
    const std::string own = WithoutLongPathPrefix(ownPath);
    if (SameText(registered, own))
        return true;
    std::string ownShort = ShortPathOf(own);
    std::string registeredShort = ShortPathOf(registered);
    return !ownShort.empty() && !registeredShort.empty() && SameText(ownShort, registeredShort);
}

bool RelocateToTemporaryCopy(const std::string& ownPath, const UninstOptions& options)
{
    // Not the temporary directory itself: any user may put a library there
    // that a program started from it would load.
    const std::string directory = CreateAdminOnlyFolder(RIDez::TempFolder(), UninstallerFolderName);
    if (directory.empty())
        return false;
    const std::string copy = CopyIntoDirectory(ownPath, directory);
    if (copy.empty()) {
        RemoveDirectoryA(directory.c_str());
        return false;
    }

    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        DeleteUnstartedCopy(copy, directory);
        return false;
    }
    RIDez::UniqueHandle selfForCopy(self);

    std::string commandLine = "\"" + copy + "\" \"" + options.productName + "\"";
    if (options.unattended)
        commandLine += " -unat";
    if (options.doneEvent)
        commandLine += " -done=" + HandleText(options.doneEvent);
    if (options.resultBlock)
        commandLine += " -result=" + HandleText(options.resultBlock);
    commandLine += " -wait=" + HandleText(self) + " -delete" + LogFileOption(RunLog::Instance().Path());

    PROCESS_INFORMATION info = {};
    if (!StartCopyInItsFolder(copy, directory, commandLine, info)) {
        DeleteUnstartedCopy(copy, directory);
        return false;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

bool StartCopyInItsFolder(const std::string& copy, const std::string& directory, const std::string& commandLine,
                          PROCESS_INFORMATION& info, UninstallerLock* letGo)
{
    HeldCopy held(copy);
    // Before the copy starts: its "-delete" then finds its file queued
    // already, and the list names it once.
    QueueUninstallerCopyForRestart(copy, directory);
    if (letGo)
        letGo->LetGoUntilNextChange();
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The temporary directory as current directory: the copy must not keep
    // the installation directory in use while it removes it.
    return CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(), &startup,
                          &info) != FALSE;
}
