#include "installer/Driver.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "installer/CmdLine.h"
#include "installer/CommandLineParameters.h"
#include "installer/EnvironmentChecks.h"
#include "installer/InstallSettings.h"
#include "installer/TopLevel.h"

#include <windows.h>

#include <string>

namespace {

// Everything that is created here lives until the installation ends, so an
// exception unwinds the install actions newest first before the top level
// reports it.
void RunInstallation()
{
    // Step 1: from here on processor faults and failed allocations are exceptions.
    InstallStructuredExceptionTranslator();
    InstallOutOfMemoryHandler();

    // Step 2.
    CmdLine cmdLine(GetCommandLineW(), CmdLine::InstallerFlags);
    DecideMode(cmdLine, g_settings);

    // Step 3: help, then missing or mismatching parameters, then leftovers.
    UnattendedParameters parameters;
    if (!g_settings.interactive)
        parameters = ReadUnattendedParameters(g_settings);

    // ---- Installation steps 4 onwards go here (the directory of a -site
    // without -installDir first, then the environment checks). Until they are
    // in, no run may claim an installation happened.
    CheckAdministrator();
    CheckWindowsVersion();
    throw InstallError("The installation steps are not available in this build.");
}

}  // namespace

int RunInstaller() { return RunWithTopLevelHandlers(RunInstallation); }
