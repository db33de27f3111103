#include "shared/KeptFiles.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "actions/RestartRequired.h"
#include "installer/common/Console.h"
#include "installer/common/RunLog.h"
#include "rudaz/Handles.h"
#include "rudaz/Paths.h"
#include "rudaz/WinSecurity.h"
#include "shared/PreviousSiteTexts.h"
#include "installer/common/Unthrowing.h"

#include <algorithm>
#include <exception>

namespace {

const int HoldingFolderAttempts = 10;

// "~<name>.kept", or with ".<n>" after it: the names FreeHoldingFolder gives.
bool IsHoldingFolderName(const std::string& leaf)
{
    const std::string mark = ".kept";
    const size_t kept = leaf.rfind(mark);
    if (leaf.size() < 2 || leaf[0] != '~' || kept == std::string::npos || kept < 2)
        return false;
    const std::string rest = leaf.substr(kept + mark.size());
    if (rest.empty())
        return true;
    return rest.size() >= 2 && rest[0] == '.' && rest.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The recorded folder in its full form when it is one that FreeHoldingFolder
// could have given, directly in its volume's root; empty otherwise. Only the
// full form tells: "C:\~x.kept/../victim" ends in a holding folder's name as
// written and is C:\victim.
std::string RecordedHoldingFolder(const std::string& recorded)
{
    try {
        if (recorded.empty())
            return std::string();
        const std::string full = FullDirectoryPath(recorded);
        const size_t slash = LastBackslash(full);
        if (slash == std::string::npos || !IsHoldingFolderName(full.substr(slash + 1)))
            return std::string();
        const std::string root = RIDez::GetVolumeRootPath(full);
        return lstrcmpiA(root.c_str(), full.substr(0, slash + 1).c_str()) == 0 ? full : std::string();
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace

std::string KeptFiles::FreeHoldingFolder(const std::string& holdingFolder)
{
    // Something of that name may be the only copy of a site that an earlier
    // run kept and never gave back, or a link still held open and queued
    // for the restart: it is not ours to reuse or delete, so the next name
    // is taken.
    for (int attempt = 1; attempt <= HoldingFolderAttempts; ++attempt) {
        const std::string candidate = attempt == 1 ? holdingFolder : holdingFolder + "." + std::to_string(attempt);
        if (!PathExists(candidate))
            return candidate;
    }
    throw AException(PreviousSiteText::FolderTaken(holdingFolder));
}

KeptFiles::KeptFiles(const std::string& folder) : m_folder(folder)
{
    // Fails for a name taken since it was found free: the folder must be
    // ours alone, since Drop deletes whatever it holds.
    if (!CreateDirectoryA(m_folder.c_str(), nullptr))
        throw AException(FailedCallText("CreateDirectoryA()", GetLastError()));
    m_folderExists = true;
    // Hard links came with Windows 2000.
    m_kernel.Load("kernel32.dll", true);
    if (m_kernel.Handle())
        m_createHardLink = m_kernel.ProcAs<CreateHardLinkFunction>("CreateHardLinkA", true);
}

KeptFiles::KeptFiles(const std::string& folder, const std::vector<Kept>& files,
                     const std::vector<std::string>& directories)
    : m_folder(folder), m_files(files), m_directories(directories)
{
    // Whatever the folder holds is deleted with it, so only a name this
    // class gives is taken for one: an empty or damaged record sweeps
    // nothing, and says so.
    const std::string holding = RecordedHoldingFolder(folder);
    m_folderExists = !holding.empty();
    if (m_folderExists)
        m_folder = holding;
    else if (!folder.empty())
        RunLog::Instance().Note(PreviousSiteText::NoHoldingFolder(folder));
}

void KeptFiles::KeepFile(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // A file named twice in the parameters is kept once.
    for (const Kept& file : m_files)
        if (lstrcmpiA(file.original.c_str(), path.c_str()) == 0)
            return;
    const std::string held = JoinPath(m_folder, std::to_string(m_files.size() + 1));
    if (!(m_createHardLink && m_createHardLink(held.c_str(), path.c_str(), nullptr)) &&
        !CopyFileA(path.c_str(), held.c_str(), TRUE))
        throw AException(path + ": " + FailedCallText("CopyFileA()", GetLastError()));
    m_files.push_back(Kept{path, held});
}

void KeptFiles::KeepDirectory(const std::string& path)
{
    if (PathExists(path) && IsDirectory(path))
        m_directories.push_back(path);
}

void KeptFiles::RestoreDirectories() noexcept
{
    // Parents are shorter than what they hold, so they are made first.
    std::vector<std::string> directories = m_directories;
    std::stable_sort(directories.begin(), directories.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    for (const std::string& directory : directories) {
        if (PathExists(directory))
            continue;
        WriteLine(PreviousSiteText::RestoringDirectory(ToConsoleText(directory)));
        if (!CreateDirectoryA(directory.c_str(), nullptr))
            WriteLine(PreviousSiteText::RestoreFailed(ToConsoleText(directory),
                                                      ToConsoleText(FailedCallText("CreateDirectoryA()", GetLastError()))));
    }
}

bool KeptFiles::RestoreFile(const Kept& file) noexcept
{
    // A file the removal could not delete is still the site's own; its
    // held copy goes with the folder.
    if (PathExists(file.original))
        return true;
    WriteLine(PreviousSiteText::RestoringFile(ToConsoleText(file.original)));
    if (MoveFileA(file.held.c_str(), file.original.c_str()))
        return true;
    DWORD error = GetLastError();
    if (CopyFileA(file.held.c_str(), file.original.c_str(), TRUE))
        return true;
    WriteLine(PreviousSiteText::RestoreFailed(ToConsoleText(file.original),
                                              ToConsoleText(FailedCallText("MoveFileA()", error))));
    return false;
}

bool KeptFiles::AnythingMissing() const noexcept
{
    for (const std::string& directory : m_directories)
        if (!PathExists(directory))
            return true;
    for (const Kept& file : m_files)
        if (!PathExists(file.original))
            return true;
    return false;
}

void KeptFiles::Restore() noexcept
{
    std::vector<std::string> stillNeeded;
    WithoutThrowing("KeptFiles::Restore", [&] {
        RestoreDirectories();
        for (const Kept& file : m_files)
            if (!RestoreFile(file))
                stillNeeded.push_back(file.held);
        // What the removal queued for the restart would take the site away
        // again: files before the directories that hold them.
        for (const Kept& file : m_files)
            CancelDeleteOnReboot(file.original);
        for (const std::string& directory : m_directories)
            CancelDeleteOnReboot(directory);
    });
    DeleteFolder(stillNeeded);
}

void KeptFiles::Drop() noexcept { DeleteFolder(std::vector<std::string>()); }

void KeptFiles::DeleteFolder(const std::vector<std::string>& stillNeeded) noexcept
{
    WithoutThrowing("KeptFiles::DeleteFolder", [&] {
        // Every file in it, not only those the list names: a run ended
        // outright while it kept the site may have linked more than it
        // recorded, and nothing had been removed yet.
        if (m_folderExists) {
            WIN32_FIND_DATAA data;
            RIDez::UniqueFind find(FindFirstFileA(JoinPath(m_folder, "*").c_str(), &data));
            for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE) {
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                const std::string held = JoinPath(m_folder, data.cFileName);
                bool needed = false;
                for (const std::string& name : stillNeeded)
                    needed = needed || lstrcmpiA(name.c_str(), held.c_str()) == 0;
                if (!needed)
                    DeleteOrQueue(held, false);
            }
            find.reset();
            DeleteOrQueue(m_folder, true);
        }
    });
    m_files.clear();
    m_directories.clear();
    m_folderExists = false;
}

void KeptFiles::DeleteOrQueue(const std::string& path, bool directory) const noexcept
{
    BOOL removed = directory ? RemoveDirectoryA(path.c_str()) : DeleteFileA(path.c_str());
    // A link the old site's running service still holds: tried again when
    // the run ends, by when the service may have stopped. One that another
    // program holds open waits for the restart, which then completes the
    // removal of this folder, not of the site (which may have been given
    // back whole).
    if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
        QueueHoldingFolderForRestart(path, m_folder);
}
