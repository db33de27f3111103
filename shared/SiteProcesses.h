// The processes that run one of a site's programs, found by the path of
// their program file, and ended. A killed run can leave such a process
// behind where its job could not take it along: one started a moment before
// the run was killed, still suspended before it joined the job, holds its
// program file for ever. The cleanup after the killed run ends these before
// it deletes the programs. The Toolhelp functions are looked up at run time
// (Windows NT 4.0 has none; there nothing is found).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The ids of the processes (this one excepted) whose program is the file at
// path, compared ignoring case; empty when none or they cannot be listed.
std::vector<DWORD> ProcessesRunning(const std::string& path);
