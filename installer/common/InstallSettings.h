// The one process-wide settings object: what the command line and the
// window set (mode, flags, the directory), fixed before the first step.
#pragma once

#include <string>

class CmdLine;

struct InstallSettings {
    bool interactive = false;
    bool force = false;
    bool noRollback = false;
    bool acceptEULA = false;
    bool restartExitCode = false;  // -restartExitCode: 3010 for a success that needs a restart
    std::string installDir;
    CmdLine* cmdLine = nullptr;  // valid while the driver runs
};

extern InstallSettings g_settings;
