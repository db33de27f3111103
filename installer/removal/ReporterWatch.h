// Whether anybody is left who could still report an uninstaller's result.
// An uninstaller that hands its work to a copy of itself ends with 1, and
// the copy reports through the event later; when the copy is killed or
// crashes, or an uninstaller of another build ends with 1 and never reports,
// the event would never come. From Windows 2000 on the uninstaller runs in a
// job object (a ChildJob, so that it ends with a killed installation), which
// every process it starts joins too but what it starts to outlive it, and an
// empty job means nobody is left. Without jobs (NT 4.0, or a job that the system
// refuses to nest) the handle count of the event says the same: a process
// that holds no handle of it cannot signal it. The Windows 95 family can
// count neither: there the started uninstaller's descendants are looked for
// in the system's list of processes, and none left alive means nobody is left.
#pragma once

#include "actions/ChildJob.h"
#include "installer/removal/ProcessFamily.h"

#include <windows.h>

#include <memory>

class ReporterWatch {
public:
    // Creates the job where the system has them; never fails.
    ReporterWatch();

    // Puts a process that has not run yet into the job. When it cannot go
    // there, the watch counts the event's handles instead; on the 95 family
    // it follows the process's descendants.
    void Adopt(HANDLE process, DWORD processId);

    // True while some process other than this one may still signal done.
    bool SomeoneLeft(HANDLE done);

    bool UsesJob() const { return m_job && m_job->Exists(); }

private:
    std::unique_ptr<ChildJob> m_job;
    std::unique_ptr<ProcessFamily> m_family;
};
