// Entry point of the server executable: one run per command line.
#include "package/common/ModulePath.h"
#include "package/server/ServerCommandLine.h"
#include "package/server/ServerFailure.h"
#include "package/server/ServerMessages.h"
#include "package/server/ServiceControl.h"
#include "package/server/ServiceRun.h"
#include "package/server/Setup.h"

#include <exception>

using namespace OstraneServer;

int main()
{
    try {
        // Parsed first, so a command line that cannot be used throws before a service or a file is
        // touched. Being inside the try, that failure ends as exit code 1 with its text on
        // standard error.
        ServerCommand command = ParseServerCommandLine(ProcessArguments());
        std::wstring exePath = OstranePackage::ModulePath();
        switch (command.mode) {
        case ServerMode::Install:
            RunSetup(command, OstranePackage::DirectoryOf(exePath));
            break;
        case ServerMode::RegisterService:
            RegisterService(exePath);
            break;
        case ServerMode::UnregisterService:
            UnregisterService(exePath);
            break;
        case ServerMode::RunService:
            RunAsService();
            break;
        }
        return ExitSuccess;
    } catch (const ServerFailure& failure) {
        // ServerFailure derives from std::exception, so this handler has to stay first; the
        // general one would replace its own exit code with 2.
        Complain(failure.what());
        return failure.ExitCode();
    } catch (const std::exception& error) {
        // Such a text was not built by ServerMessages, so the program's prefix is added here.
        Complain(std::string("Ostrane: ") + error.what());
        return ExitSetupFailed;
    }
}
