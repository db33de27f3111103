// The server's entry in the Service Control Manager. Each installation
// directory has its own service (see package/ServiceName.h); the service
// starts this same executable with -runService.
#pragma once

#include <string>

namespace OstraneServer {

// The command line the SCM runs for the executable at exePath.
std::wstring ServiceBinaryPath(const std::wstring& exePath);

// Creates the service of exePath's directory, or renews its configuration
// when this executable registered it before. A service of the same name that
// runs another executable is left alone and reported. Throws ServerFailure
// (ExitServiceFailed).
void RegisterService(const std::wstring& exePath);

// Stops and deletes the service of exePath's directory; an absent service is
// not an error. Throws ServerFailure (ExitServiceFailed).
void UnregisterService(const std::wstring& exePath);

}  // namespace OstraneServer
