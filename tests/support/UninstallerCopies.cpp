#include "tests/support/UninstallerCopies.h"

#include "rudaz/Handles.h"

#include <windows.h>

namespace {

std::set<std::string> PresentCopies()
{
    const std::string directory = UninstallerCopies::TemporaryDirectory();
    std::set<std::string> copies;
    WIN32_FIND_DATAA found;
    RIDez::UniqueFind search(FindFirstFileA((directory + "uninst*.exe").c_str(), &found));
    if (!search)
        return copies;
    do
        copies.insert(directory + found.cFileName);
    while (FindNextFileA(search.get(), &found));
    return copies;
}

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
    for (const std::string& copy : Fresh()) {
        for (int i = 0; i < 50 && !DeleteFileA(copy.c_str()); ++i)
            Sleep(100);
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
