// The set-up run that ends an installation: the server puts its
// configuration file beside itself. A settings file handed on by the
// installer replaces the configuration; otherwise an existing one survives
// (a reinstallation keeps the administrator's settings) and a new
// installation gets the defaults.
#pragma once

#include "package/server/ServerCommandLine.h"

#include <string>

namespace OstraneServer {

// File name of the configuration in the installation directory.
extern const wchar_t* const ConfigFileName;

// Throws ServerFailure (ExitSetupFailed) when no configuration can be put in
// place; with force an unusable settings file is only a warning.
void RunSetup(const ServerCommand& command, const std::wstring& installDirectory);

// The default configuration written for a new installation.
std::string DefaultConfiguration(const std::wstring& installDirectory);

}  // namespace OstraneServer
