#include "installer/ShellFoldersAhead.h"

#include "rudaz/SpecialFolders.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

namespace {

DWORD WINAPI AskForTheFolders(void*)
{
    try {
        RIDez::ProgramsFolder();
        RIDez::CommonAdminToolsFolder();
    } catch (...) {
        // The checks ask again on the main thread and meet the failure there.
    }
    return 0;
}

}  // namespace

void ShellFoldersAhead::Start()
{
    if (m_thread)
        return;
    // The version is asked on this thread too, before the wait: it is cached
    // first, so that the thread only reads it.
    WindowsInfo::Instance().Version();
    DWORD id;
    m_thread.reset(CreateThread(nullptr, 0, &AskForTheFolders, nullptr, 0, &id));
}

void ShellFoldersAhead::Wait()
{
    if (!m_thread)
        return;
    WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
}
