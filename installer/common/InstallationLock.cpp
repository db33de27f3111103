#include "installer/common/InstallationLock.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

namespace {

// Names the product, not a site: sites share the machine's registrations.
constexpr char LockName[] = "Tessaro.Ostrane.Installation";

}  // namespace

std::string InstallationLockName()
{
    if (WindowsInfo::Instance().AtLeast(Windows2000))
        return std::string("Global\\") + LockName;
    return LockName;
}

InstallationLock::~InstallationLock() { Release(); }

bool InstallationLock::TryTake()
{
    if (m_mutex)
        return true;
    // Not owned at creation: an existing mutex would not be granted, and a
    // new one would not tell whether it was new. Waiting for no time takes it
    // either way, and also takes one its last owner abandoned.
    RIDez::UniqueHandle mutex(CreateMutexA(nullptr, FALSE, InstallationLockName().c_str()));
    if (!mutex)
        throw InstallError(FailedCallText("CreateMutex()", GetLastError()));
    DWORD waited = WaitForSingleObject(mutex.get(), 0);
    if (waited == WAIT_TIMEOUT)
        return false;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        throw InstallError(FailedCallText("WaitForSingleObject()", GetLastError()));
    m_mutex = std::move(mutex);
    return true;
}

void InstallationLock::Release()
{
    if (!m_mutex)
        return;
    // Also runs while a failed run unwinds: the error being reported stays.
    DWORD lastError = GetLastError();
    ReleaseMutex(m_mutex.get());
    SetLastError(lastError);
    m_mutex.reset();
}
