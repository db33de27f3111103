// A job object whose processes end with the process that made it. A child the
// installer waits for (the server's set-up and service registration runs, the
// old site's uninstaller) runs in one, so that a run killed outright, as a
// deployment tool's time-out kills it, takes its children with it instead of
// leaving them to hold the site's files while the next run cleans up. The job
// lets a child break away: what a child starts to outlive it is started with
// CREATE_BREAKAWAY_FROM_JOB (StartFlagsToOutliveJob).
//
// Jobs came with Windows 2000 and NT 4.0 has no job functions, so they are
// looked up at run time, never imported; there, and where a job the run
// itself was started in does not nest (before Windows 8), a job stays empty
// and its children simply run as before.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

class ChildJob {
public:
    // Creates the job, with its processes ended when its last handle goes
    // (this process holds the only one); never fails.
    ChildJob();
    ChildJob(const ChildJob&) = delete;
    ChildJob& operator=(const ChildJob&) = delete;

    // The job of this run's waited-for children; it lasts until the process
    // ends, however it ends.
    static ChildJob& OfThisRun();

    // Puts a process that has not run yet (started suspended) into the job;
    // false when there is no job or the system refuses.
    bool Adopt(HANDLE process);

    // The number of processes in the job; false when it cannot be told.
    bool ActiveProcesses(DWORD& count) const;

    bool Exists() const { return static_cast<bool>(m_job); }

private:
    RIDez::UniqueHandle m_job;
};

// CreateProcessA's flag for a child that must go on when the job of the
// process that starts it ends: CREATE_BREAKAWAY_FROM_JOB. The caller starts
// it again without the flag when the system refuses (ERROR_ACCESS_DENIED: a
// job that allows no breaking away, which is not ours).
constexpr DWORD StartFlagsToOutliveJob = CREATE_BREAKAWAY_FROM_JOB;
