// The server executable's command line: which of its runs was asked for and
// the set-up run's options. Options take "-" or "/" and any letter case,
// because the installer writes "-unregserver" in one place and "/unregserver"
// in another.
#pragma once

#include <string>
#include <vector>

namespace OstraneServer {

enum class ServerMode { Install, RegisterService, UnregisterService, RunService };

struct ServerCommand {
    ServerMode mode = ServerMode::Install;
    bool force = false;
    bool interactive = false;
    bool hasSettingsFile = false;
    std::wstring settingsFile;
};

// The arguments after the program path, as CommandLineToArgvW splits them.
// Throws ServerFailure (ExitBadCommandLine) for an unknown option, a missing
// value, no mode or more than one.
ServerCommand ParseServerCommandLine(const std::vector<std::wstring>& arguments);

// The current process's arguments, program path dropped.
std::vector<std::wstring> ProcessArguments();

}  // namespace OstraneServer
