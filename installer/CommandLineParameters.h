// The installer's reading of its command line: interactive or unattended mode,
// and the unattended parameters with their checks. Every failure here happens
// before the environment checks and before anything is changed.
#pragma once

#include <string>

class CmdLine;
struct InstallSettings;

// Remembers the command line in the settings, reads the deployment options
// (-log=, -restartExitCode) and sets interactive: any word besides the
// program path, or any other option, means unattended mode.
void DecideMode(CmdLine& cmdLine, InstallSettings& settings);

// Unattended mode only. Throws SilentExit(200) on a help request and
// CmdLine::Err for missing or mismatching parameters; sets force, noRollback,
// acceptEULA and installDir (in its full form, FullDirectoryPath) and returns
// the -site value (empty when absent).
// An empty baseSite disables -site.
std::string ParseInstallParameters(InstallSettings& settings, const std::string& baseSite);

// What step 3 of an unattended run keeps for later steps.
struct UnattendedParameters {
    std::string site;          // the -site value, empty when absent
    std::string settingsFile;  // the -settings value, empty when absent
};

// The whole unattended reading, in its order: ParseInstallParameters with
// BaseSiteName, then -settings, then the check that nothing was left unused.
UnattendedParameters ReadUnattendedParameters(InstallSettings& settings);
