#include "shared/UninstallerCopySweep.h"

#include "actions/RebootDelete.h"
#include "installer/common/Product.h"
#include "rudaz/Handles.h"
#include "rudaz/PathMatching.h"
#include "rudaz/SpecialFolders.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace {

bool IsGone(const std::string& path)
{
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder itself, opened without following a reparse point and without
// delete sharing: while it is held, nobody can put something else under its
// name (a junction to a folder of the system's) between the look at it and
// the deletions in it. Windows 9x opens no directory, and has no reparse
// points: there the folder counts as held.
bool HoldFolder(const std::string& folder, RIDez::UniqueFile& held)
{
    if (!WindowsInfo::Instance().IsPlatformNT())
        return true;
    held.reset(CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    return held && GetFileInformationByHandle(held.get(), &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Deletes the files of a copy's folder that nothing runs or holds, then the
// folder when that left it empty. A subfolder is no copy of ours: it stays,
// and the folder with it.
void EmptyAndRemove(const std::string& folder)
{
    RIDez::UniqueFile held;
    if (!HoldFolder(folder, held))
        return;
    WIN32_FIND_DATAA data;
    RIDez::UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &data));
    for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE) {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileA((folder + "\\" + data.cFileName).c_str());
    }
    find.reset();
    held.reset();
    RemoveDirectoryA(folder.c_str());
}

// Whether a path of the restart's list lies in one of the copies' folders in
// the temporary folder (or is one): a component named as such a folder,
// long or by the short name it had, whose parent is the temporary folder.
class CopyFolderPaths {
public:
    CopyFolderPaths(const std::string& temporary, std::vector<std::string> shortNames)
        : m_temporaryShort(ShortPathOf(temporary)), m_shortNames(std::move(shortNames))
    {
        if (!m_temporaryShort.empty() && m_temporaryShort.back() == '\\')
            m_temporaryShort.pop_back();
    }

    bool Contains(const std::string& path) const
    {
        if (m_temporaryShort.empty())
            return false;
        for (size_t start = path.find('\\'); start != std::string::npos; start = path.find('\\', start + 1)) {
            const size_t end = path.find('\\', start + 1);
            const std::string name = path.substr(start + 1, end == std::string::npos ? end : end - start - 1);
            if (IsCopyFolderName(name) && SameText(ShortPathOf(path.substr(0, start)), m_temporaryShort))
                return true;
        }
        return false;
    }

private:
    bool IsCopyFolderName(const std::string& name) const
    {
        if (IsUninstallerFolderName(name))
            return true;
        for (const std::string& shortName : m_shortNames)
            if (SameText(name, shortName))
                return true;
        return false;
    }

    std::string m_temporaryShort;
    std::vector<std::string> m_shortNames;
};

}  // namespace

bool IsUninstallerFolderName(const std::string& name)
{
    const size_t stem = std::strlen(UninstallerFolderName);
    if (name.size() != stem && name.size() != stem + 4)
        return false;
    if (!SameText(name.substr(0, stem), UninstallerFolderName))
        return false;
    for (size_t i = stem; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

void SweepLeftoverUninstallerCopies()
{
    try {
        const std::string temporary = RIDez::TempFolder();
        if (temporary.empty())
            return;
        // A list that spells paths short (WININIT.INI) names a folder by the
        // short name it had before it was deleted.
        std::vector<std::string> shortNames;
        WIN32_FIND_DATAA data;
        RIDez::UniqueFind find(FindFirstFileA((temporary + UninstallerFolderName + "*").c_str(), &data));
        for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE) {
            // A reparse point under our name was made by someone else, and
            // could lead anywhere.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !IsUninstallerFolderName(data.cFileName))
                continue;
            if (data.cAlternateFileName[0] != '\0')
                shortNames.push_back(data.cAlternateFileName);
            EmptyAndRemove(temporary + data.cFileName);
        }
        find.reset();
        const CopyFolderPaths folders(temporary, std::move(shortNames));
        TakeBackDeletionsOnReboot(
            [&](const std::string& path) { return folders.Contains(path) && IsGone(path); });
    } catch (const std::exception&) {
        // What is left stays for the next run.
    }
}

void QueueUninstallerCopyForRestart(const std::string& copy, const std::string& folder)
{
    // Whether the system takes the deletion is not examined: a copy left in
    // the temporary folder harms nobody, and the next run sweeps it.
    ScheduleDeleteOnRebootOnce(copy);
    ScheduleDeleteOnRebootOnce(folder);
}

void TakeBackUninstallerCopyQueue(const std::string& copy, const std::string& folder)
{
    TakeBackDeletionsOnReboot([&](const std::string& path) {
        return (SameText(path, copy) || SameText(path, folder)) && IsGone(path);
    });
}
