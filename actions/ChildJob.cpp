#include "actions/ChildJob.h"

#include "rudaz/DllLoader.h"
#include "rudaz/WindowsInfo.h"

namespace {

using CreateJobObjectFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCSTR);
using SetInformationJobFunction = BOOL(WINAPI*)(HANDLE, JOBOBJECTINFOCLASS, LPVOID, DWORD);
using AssignProcessFunction = BOOL(WINAPI*)(HANDLE, HANDLE);
using QueryJobFunction = BOOL(WINAPI*)(HANDLE, JOBOBJECTINFOCLASS, LPVOID, DWORD, LPDWORD);

template <typename Function>
Function Kernel32Function(const char* name)
{
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(kernel32 ? RIDez::DllLoader::GetProc(kernel32, name, true) : nullptr));
}

}  // namespace

ChildJob::ChildJob()
{
    // Wine and later systems offer the functions whatever version they
    // report; the version keeps NT 4.0's own way in use where it says so.
    if (!WindowsInfo::Instance().AtLeast(Windows2000))
        return;
    auto create = Kernel32Function<CreateJobObjectFunction>("CreateJobObjectA");
    auto setInformation = Kernel32Function<SetInformationJobFunction>("SetInformationJobObject");
    if (!create || !setInformation)
        return;
    m_job.reset(create(nullptr, nullptr));
    if (!m_job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    // A job that would not end its processes with us is no use here.
    if (!setInformation(m_job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        m_job.reset();
}

ChildJob& ChildJob::OfThisRun()
{
    // Never destroyed before the process ends: its handle is closed by the
    // system then, which is when its processes are to end.
    static ChildJob* const job = new ChildJob();
    return *job;
}

bool ChildJob::Adopt(HANDLE process)
{
    if (!m_job)
        return false;
    auto assign = Kernel32Function<AssignProcessFunction>("AssignProcessToJobObject");
    return assign && assign(m_job.get(), process);
}

bool ChildJob::ActiveProcesses(DWORD& count) const
{
    auto query = Kernel32Function<QueryJobFunction>("QueryInformationJobObject");
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (!m_job || !query ||
        !query(m_job.get(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr))
        return false;
    count = accounting.ActiveProcesses;
    return true;
}
