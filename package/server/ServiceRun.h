// The server running as the service the SCM started: it reports running and
// stops when asked. Serving connections is not part of this program.
#pragma once

namespace OstraneServer {

// Hands the thread to the service dispatcher until the service has stopped.
// Throws ServerFailure (ExitServiceFailed) when the process was not started
// by the SCM.
void RunAsService();

}  // namespace OstraneServer
