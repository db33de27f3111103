/*
 * Creates, renews and removes the service that belongs to the executable's directory.
 * RegisterService and UnregisterService both derive the service name from that directory, open the
 * manager and then the service. Before either changes an existing service, it reads the stored
 * binary path and compares the executable in it with its own; a different one ends the run with
 * ServiceTakenText. Failed calls become ServerFailure with ExitServiceFailed, and results are
 * reported through Say.
 */
#include "package/server/ServiceControl.h"

#include "package/ServiceName.h"
#include "package/common/ModulePath.h"
#include "package/server/ServerFailure.h"
#include "package/server/ServerMessages.h"

#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"

#include <windows.h>

#include <vector>

namespace OstraneServer {

namespace {

using RIDez::UniqueServiceHandle;

const DWORD StopWaitMs = 30000;
const DWORD StopPollMs = 250;

// Takes the error code as a parameter so that it is read right after the failed call, before
// building the message can overwrite it.
[[noreturn]] void FailCall(const std::string& serviceName, const char* operation, DWORD error)
{
    throw ServerFailure(ExitServiceFailed, ServiceCallFailedText(serviceName, FailedCallText(operation, error)));
}

std::wstring DisplayName(const std::wstring& directory, const std::string& serviceName)
{
    // Display names must be unique too; the hash makes them so, the directory's
    // own name makes them readable. 256 characters is the SCM's limit.
    std::wstring site = OstranePackage::FileNameOf(directory).substr(0, 200);
    // The fixed parts take 19 characters and the directory name at most 200, which leaves 37 of
    // the 256 for the service name. Widening character by character is right for ASCII names only.
    return L"Tessaro Ostrane " + site + L" (" + std::wstring(serviceName.begin(), serviceName.end()) + L")";
}

// The executable named at the start of a service's binary path.
std::wstring ExecutableOf(const std::wstring& binaryPath)
{
    // For "C:\Ostrane\Ostrane.exe" -runService, quotes included, this yields
    // C:\Ostrane\Ostrane.exe. Without a closing quote the rest of the string is taken.
    if (!binaryPath.empty() && binaryPath[0] == L'"') {
        std::wstring::size_type close = binaryPath.find(L'"', 1);
        return binaryPath.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    // An unquoted path ends at the first space, or at the end of the string if it has none. Paths
    // from ServiceBinaryPath are quoted and take the branch above.
    return binaryPath.substr(0, binaryPath.find(L' '));
}

std::wstring ConfiguredBinary(SC_HANDLE service, const std::string& serviceName)
{
    DWORD needed = 0;
    // This call is expected to fail and only reports the size: the strings lie in the same buffer
    // behind the structure, so sizeof alone would be too small. If it reports no size, the second
    // call fails and delivers the error.
    QueryServiceConfigW(service, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed ? needed : sizeof(QUERY_SERVICE_CONFIGW));
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service, config, static_cast<DWORD>(buffer.size()), &needed))
        FailCall(serviceName, "QueryServiceConfigW()", GetLastError());
    // The pointer leads into buffer, so the text has to be copied into the returned string before
    // buffer goes away.
    return config->lpBinaryPathName ? config->lpBinaryPathName : L"";
}

bool IsSameFile(const std::wstring& a, const std::wstring& b)
{
    // Compares canonical forms, not spellings, as the stored path may be written differently from
    // exePath.
    return OstranePackage::CanonicalDirectory(a) == OstranePackage::CanonicalDirectory(b);
}

UniqueServiceHandle OpenManager(const std::string& serviceName, DWORD access)
{
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, access));
    if (!manager)
        FailCall(serviceName, "OpenSCManagerW()", GetLastError());
    return manager;
}

// Asks a running service to stop and waits a while; deletion works either
// way, but a stopped service disappears at once instead of at its end.
void StopIfRunning(SC_HANDLE service)
{
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED)
        return;
    // The result is not checked: if the request is refused, the loop below still ends at its
    // limit.
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    // At most 30000 / 250 = 120 polls, about 30 seconds. Running out of time is no error; the
    // caller goes on to delete the service.
    for (DWORD waited = 0; waited < StopWaitMs; waited += StopPollMs) {
        if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED)
            return;
        Sleep(StopPollMs);
    }
}

}  // namespace

// The quotes keep a path with spaces in one piece, both for the SCM and for ExecutableOf when it
// reads the path back.
std::wstring ServiceBinaryPath(const std::wstring& exePath) { return L"\"" + exePath + L"\" -runService"; }

void RegisterService(const std::wstring& exePath)
{
    std::wstring directory = OstranePackage::DirectoryOf(exePath);
    std::string name = OstranePackage::ServiceNameForDirectory(directory);
    std::wstring wideName(name.begin(), name.end());
    std::wstring displayName = DisplayName(directory, name);
    std::wstring binaryPath = ServiceBinaryPath(exePath);

    UniqueServiceHandle manager = OpenManager(name, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE);
    // Started on demand: an SSH server that starts on its own before the
    // administrator has looked at its settings would listen with defaults.
    UniqueServiceHandle service(CreateServiceW(manager.get(), wideName.c_str(), displayName.c_str(),
                                               SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                               SERVICE_ERROR_NORMAL, binaryPath.c_str(), nullptr, nullptr, nullptr,
                                               nullptr, nullptr));
    if (service) {
        Say(ServiceRegisteredText(name, directory));
        return;
    }
    // Only an existing service of this name leads on to renewal; other errors, such as a display
    // name already in use, end the run.
    DWORD error = GetLastError();
    if (error != ERROR_SERVICE_EXISTS)
        FailCall(name, "CreateServiceW()", error);

    service.reset(OpenServiceW(manager.get(), wideName.c_str(), SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG));
    if (!service)
        FailCall(name, "OpenServiceW()", GetLastError());
    // This check has to come before ChangeServiceConfigW, which would otherwise redirect another
    // installation's service to this executable.
    std::wstring existing = ConfiguredBinary(service.get(), name);
    if (!IsSameFile(ExecutableOf(existing), exePath))
        throw ServerFailure(ExitServiceFailed, ServiceTakenText(name, existing));
    // Null arguments leave the stored values as they are, the account among them. The start type
    // is passed, so a service set to start automatically goes back to starting on demand.
    if (!ChangeServiceConfigW(service.get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                              binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, displayName.c_str()))
        FailCall(name, "ChangeServiceConfigW()", GetLastError());
    Say(ServiceUpdatedText(name));
}

void UnregisterService(const std::wstring& exePath)
{
    std::string name = OstranePackage::ServiceNameForDirectory(OstranePackage::DirectoryOf(exePath));
    std::wstring wideName(name.begin(), name.end());

    UniqueServiceHandle manager = OpenManager(name, SC_MANAGER_CONNECT);
    // Asks for every right the later steps use: reading the configuration, polling the status,
    // stopping and deleting. If one is denied, the run fails here, before the service is stopped.
    UniqueServiceHandle service(
        OpenServiceW(manager.get(), wideName.c_str(), SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_STOP | DELETE));
    if (!service) {
        DWORD error = GetLastError();
        if (error != ERROR_SERVICE_DOES_NOT_EXIST)
            FailCall(name, "OpenServiceW()", error);
        Say(ServiceAbsentText(name));
        return;
    }
    std::wstring existing = ConfiguredBinary(service.get(), name);
    if (!IsSameFile(ExecutableOf(existing), exePath))
        throw ServerFailure(ExitServiceFailed, ServiceTakenText(name, existing));
    StopIfRunning(service.get());
    if (!DeleteService(service.get())) {
        DWORD error = GetLastError();
        // A service already marked for deletion counts as removed: the SCM drops it once it has
        // stopped and its last handle is closed.
        if (error != ERROR_SERVICE_MARKED_FOR_DELETE)
            FailCall(name, "DeleteService()", error);
    }
    Say(ServiceRemovedText(name));
}

}  // namespace OstraneServer
