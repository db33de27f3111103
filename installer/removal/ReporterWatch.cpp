#include "installer/removal/ReporterWatch.h"

#include "rudaz/WindowsInfo.h"
#include "rudaz/DllLoader.h"

namespace {

// NT 4.0 has no job functions, so they are looked up, never imported.
using CreateJobObjectFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCSTR);
using AssignProcessFunction = BOOL(WINAPI*)(HANDLE, HANDLE);
using QueryJobFunction = BOOL(WINAPI*)(HANDLE, JOBOBJECTINFOCLASS, LPVOID, DWORD, LPDWORD);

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

FARPROC Kernel32Proc(const char* name)
{
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 ? RIDez::DllLoader::GetProc(kernel32, name, true) : nullptr;
}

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

ReporterWatch::ReporterWatch()
{
    // Wine and later systems offer the functions whatever version they
    // report; the version keeps NT 4.0's own way in use where it says so.
    if (!WindowsInfo::Instance().AtLeast(Windows2000))
        return;
    auto create = reinterpret_cast<CreateJobObjectFunction>(reinterpret_cast<void*>(Kernel32Proc("CreateJobObjectA")));
    if (create)
        m_job.reset(create(nullptr, nullptr));
}

void ReporterWatch::Adopt(HANDLE process, DWORD processId)
{
    if (!WindowsInfo::Instance().IsPlatformNT()) {
        m_family.reset(new ProcessFamily(processId));
        return;
    }
    if (!m_job)
        return;
    auto assign =
        reinterpret_cast<AssignProcessFunction>(reinterpret_cast<void*>(Kernel32Proc("AssignProcessToJobObject")));
    if (!assign || !assign(m_job.get(), process))
        m_job.reset();
}

bool ReporterWatch::SomeoneLeft(HANDLE done)
{
    if (m_family)
        return m_family->AnyDescendantAlive();
    if (m_job) {
        auto query =
            reinterpret_cast<QueryJobFunction>(reinterpret_cast<void*>(Kernel32Proc("QueryInformationJobObject")));
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        if (query && query(m_job.get(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr))
            return accounting.ActiveProcesses != 0;
    }
    // This process holds one handle itself. A count that cannot be read
    // leaves the wait as it always was: for the event.
    const ULONG count = HandleCountOf(done);
    return count == 0 || count > 1;
}
