#include "installer/removal/KeptFiles.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "installer/common/Console.h"
#include "rudaz/Paths.h"
#include "installer/removal/PreviousSiteTexts.h"

#include <algorithm>
#include <exception>

namespace {

const int HoldingFolderAttempts = 10;

}  // namespace

KeptFiles::KeptFiles(const std::string& holdingFolder)
{
    // Something of that name may be the only copy of a site that an earlier
    // run kept and never gave back, or a link still held open and queued
    // for the restart: it is not ours to reuse or delete, so the next name
    // is taken.
    for (int attempt = 1; m_folder.empty(); ++attempt) {
        const std::string candidate = attempt == 1 ? holdingFolder : holdingFolder + "." + std::to_string(attempt);
        if (PathExists(candidate)) {
            if (attempt == HoldingFolderAttempts)
                throw AException(PreviousSiteText::FolderTaken(holdingFolder));
            continue;
        }
        if (!CreateDirectoryA(candidate.c_str(), nullptr))
            throw AException(FailedCallText("CreateDirectoryA()", GetLastError()));
        m_folder = candidate;
    }
    m_folderExists = true;
    // Hard links came with Windows 2000.
    m_kernel.Load("kernel32.dll", true);
    if (m_kernel.Handle())
        m_createHardLink = m_kernel.ProcAs<CreateHardLinkFunction>("CreateHardLinkA", true);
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

void KeptFiles::RestoreFile(const Kept& file) noexcept
{
    // A file the removal could not delete is still the site's own.
    if (PathExists(file.original)) {
        DeleteOrQueue(file.held, false);
        return;
    }
    WriteLine(PreviousSiteText::RestoringFile(ToConsoleText(file.original)));
    if (MoveFileA(file.held.c_str(), file.original.c_str()))
        return;
    DWORD error = GetLastError();
    if (CopyFileA(file.held.c_str(), file.original.c_str(), TRUE)) {
        DeleteOrQueue(file.held, false);
        return;
    }
    WriteLine(PreviousSiteText::RestoreFailed(ToConsoleText(file.original),
                                              ToConsoleText(FailedCallText("MoveFileA()", error))));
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
    try {
        RestoreDirectories();
        for (const Kept& file : m_files)
            RestoreFile(file);
        // What the removal queued for the restart would take the site away
        // again: files before the directories that hold them.
        for (const Kept& file : m_files)
            CancelDeleteOnReboot(file.original);
        for (const std::string& directory : m_directories)
            CancelDeleteOnReboot(directory);
    } catch (...) {
        // Runs while the driver unwinds: nothing may escape.
    }
    m_files.clear();
    m_directories.clear();
    Drop();
}

void KeptFiles::Drop() noexcept
{
    try {
        for (const Kept& file : m_files)
            DeleteOrQueue(file.held, false);
        m_files.clear();
        m_directories.clear();
        if (m_folderExists)
            DeleteOrQueue(m_folder, true);
        m_folderExists = false;
    } catch (...) {
    }
}

void KeptFiles::DeleteOrQueue(const std::string& path, bool directory) noexcept
{
    BOOL removed = directory ? RemoveDirectoryA(path.c_str()) : DeleteFileA(path.c_str());
    if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND)
        ScheduleDeleteOnReboot(path);
}
