#include "installer/ShellAhead.h"

#include "rudaz/SpecialFolders.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

namespace {

DWORD WINAPI LoadTheShell(void* foldersDone)
{
    try {
        RIDez::ProgramsFolder();
        RIDez::CommonAdminToolsFolder();
    } catch (...) {
        // The checks ask again on the main thread and meet the failure there.
    }
    SetEvent(static_cast<HANDLE>(foldersDone));
    return 0;
}

}  // namespace

ShellAhead::~ShellAhead()
{
    if (m_thread)
        WaitForSingleObject(m_thread.get(), INFINITE);
}

void ShellAhead::Start()
{
    if (m_thread)
        return;
    // The version is asked on this thread too, before the wait: it is cached
    // first, so that the thread only reads it.
    WindowsInfo::Instance().Version();
    m_foldersDone.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_foldersDone)
        return;
    DWORD id;
    m_thread.reset(CreateThread(nullptr, 0, &LoadTheShell, m_foldersDone.get(), 0, &id));
}

void ShellAhead::WaitForFolders()
{
    if (m_thread)
        WaitForSingleObject(m_foldersDone.get(), INFINITE);
}
