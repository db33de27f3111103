/*
 * Tells a test's own uninstaller copies from earlier ones by comparing two listings of the
 * temporary directory. The constructor stores the first listing; Fresh() takes a new one at each
 * call and returns the paths the first lacks. The destructor deletes from that same difference, so
 * whatever was there at construction stays.
 */
#include "tests/support/UninstallerCopies.h"

#include "installer/common/Product.h"
#include "rudaz/Handles.h"

#include <windows.h>

namespace {

// The names matching pattern in directory (a file pattern such as
// "uninst*.exe"); directories only, or files only.
std::vector<std::string> Matching(const std::string& directory, const std::string& pattern, bool directories)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // A successful FindFirstFileA has already filled found with the first match, hence the
    // do-while below.
    RIDez::UniqueFind search(FindFirstFileA((directory + pattern).c_str(), &found));
    if (!search)
        return names;
    do {
        const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isDirectory == directories)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    return names;
}

// Copies straight in the temporary directory (as old versions and an
// installer of them made them) and in the uninstallers' own folders there.
std::set<std::string> PresentCopies()
{
    const std::string directory = UninstallerCopies::TemporaryDirectory();
    std::set<std::string> copies;
    for (const std::string& name : Matching(directory, "uninst*.exe", false))
        copies.insert(directory + name);
    for (const std::string& folder : Matching(directory, std::string(UninstallerFolderName) + "*", true)) {
        const std::string inside = directory + folder + "\\";
        for (const std::string& name : Matching(inside, "uninst*.exe", false))
            copies.insert(inside + name);
    }
    return copies;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

}  // namespace

std::string UninstallerCopies::TemporaryDirectory()
{
    char buffer[MAX_PATH + 1] = {};
    GetTempPathA(sizeof buffer, buffer);
    return buffer;
}

UninstallerCopies::UninstallerCopies() : m_before(PresentCopies()) {}

UninstallerCopies::~UninstallerCopies()
{
    const std::string temporary = TemporaryDirectory();
    for (const std::string& copy : Fresh()) {
        // A program that is still running cannot be deleted, so each copy gets up to 50 tries 100
        // ms apart, about five seconds.
        for (int i = 0; i < 50 && !DeleteFileA(copy.c_str()); ++i)
            Sleep(100);
        // The temporary directory itself must stay. It carries a trailing backslash and FolderOf's
        // result does not, so one is added for the comparison.
        if (FolderOf(copy) + "\\" != temporary)
            RemoveDirectoryA(FolderOf(copy).c_str());
    }
}

std::vector<std::string> UninstallerCopies::Fresh() const
{
    std::vector<std::string> fresh;
    for (const std::string& copy : PresentCopies())
        if (!m_before.count(copy))
            fresh.push_back(copy);
    return fresh;
}
