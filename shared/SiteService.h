// The Windows service that a site's server executable registered, as the
// installer sees it through the Service Control Manager: found by the
// executable its command line starts, so that the installer needs no
// knowledge of how the server names its services, asked whether it runs,
// and started.
#pragma once

#include <windows.h>

#include <string>

namespace SiteService {

// The name of the first service whose binary path starts with the
// executable (quoted or not, compared ignoring case); empty when there is
// none or the Service Control Manager cannot be asked.
std::string FindServiceOf(const std::string& executablePath);

// Running or about to run; false for a service that cannot be asked.
bool IsRunning(const std::string& name);

// The service's start type (SERVICE_AUTO_START, SERVICE_DEMAND_START, ...);
// false when it cannot be read.
bool StartTypeOf(const std::string& name, DWORD& startType);
// Changes only the start type; 0 or the Windows error code.
DWORD SetStartType(const std::string& name, DWORD startType);

// Starts the service and waits a few seconds for it to leave its start;
// returns 0 when it runs (or already ran), otherwise the Windows error code.
DWORD Start(const std::string& name);

// Asks the service to stop and waits up to half a minute for it to have
// stopped; returns 0 when it is stopped (or was), otherwise the Windows
// error code (ERROR_SERVICE_REQUEST_TIMEOUT when it is still stopping).
DWORD Stop(const std::string& name);

}  // namespace SiteService
