#include "installer/ShellAhead.h"

#include "rudaz/ComOwners.h"
#include "rudaz/SpecialFolders.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>
#include <shlobj.h>

namespace {

DWORD WINAPI LoadTheShell(void*)
{
    try {
        RIDez::ProgramsFolder();
        RIDez::CommonAdminToolsFolder();
        // What each shortcut does first, in an apartment of this thread.
        RIDez::ComApartment apartment;
        RIDez::ComPtr<IShellLinkA> link;
        if (apartment.Result().Succeeded())
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put());
    } catch (...) {
        // The main thread meets any failure again where it does the same.
    }
    return 0;
}

}  // namespace

void ShellAhead::Start()
{
    if (m_thread)
        return;
    // The version is asked on this thread too, before the wait: it is cached
    // first, so that the thread only reads it.
    WindowsInfo::Instance().Version();
    DWORD id;
    m_thread.reset(CreateThread(nullptr, 0, &LoadTheShell, nullptr, 0, &id));
}

void ShellAhead::Wait()
{
    if (!m_thread)
        return;
    WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
}
