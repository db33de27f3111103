// The one process-wide settings object: mode, flags and paths of this run.
// Everything is fixed before the first install action is created, except
// uninstallParams, which the actions extend as they work.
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
    std::string mainExePath;
    std::string uninstallParams;
    std::string uninstallerPath;
    CmdLine* cmdLine = nullptr;  // valid while the driver runs
};

extern InstallSettings g_settings;
