#include "installer/removal/ReporterWatch.h"

#include "rudaz/WindowsInfo.h"
#include "rudaz/DllLoader.h"

namespace {

// The layout NtQueryObject fills for ObjectBasicInformation (class 0), the
// same on every NT.
struct ObjectBasicInformation {
    ULONG attributes;
    ACCESS_MASK grantedAccess;
    ULONG handleCount;
    ULONG pointerCount;
    ULONG reserved[10];
};
using QueryObjectFunction = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);

// The number of open handles of object in the whole system; 0 when it
// cannot be told, as on the 95 family, which has no such count.
ULONG HandleCountOf(HANDLE object)
{
    if (!WindowsInfo::Instance().IsPlatformNT())
        return 0;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto query = reinterpret_cast<QueryObjectFunction>(
        reinterpret_cast<void*>(ntdll ? RIDez::DllLoader::GetProc(ntdll, "NtQueryObject", true) : nullptr));
    ObjectBasicInformation information = {};
    if (!query || query(object, 0, &information, sizeof information, nullptr) < 0)
        return 0;
    return information.handleCount;
}

}  // namespace

ReporterWatch::ReporterWatch() : m_job(new ChildJob()) {}

void ReporterWatch::Adopt(HANDLE process, DWORD processId)
{
    if (!WindowsInfo::Instance().IsPlatformNT()) {
        m_family.reset(new ProcessFamily(processId));
        return;
    }
    if (!m_job->Adopt(process))
        m_job.reset();
}

bool ReporterWatch::SomeoneLeft(HANDLE done)
{
    if (m_family)
        return m_family->AnyDescendantAlive();
    DWORD active = 0;
    if (m_job && m_job->ActiveProcesses(active))
        return active != 0;
    // This process holds one handle itself. A count that cannot be read
    // leaves the wait as it always was: for the event.
    const ULONG count = HandleCountOf(done);
    return count == 0 || count > 1;
}
