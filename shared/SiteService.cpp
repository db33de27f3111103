#include "shared/SiteService.h"

#include "rudaz/Handles.h"

#include <vector>

namespace SiteService {

namespace {

const DWORD StartWaitMs = 5000;
const DWORD StartPollMs = 100;
const DWORD StopWaitMs = 30000;

// The program a service's command line starts: the text between the first
// pair of double quotes, or up to the first blank.
std::string ProgramOf(const std::string& binaryPath)
{
    if (!binaryPath.empty() && binaryPath[0] == '"') {
        std::string::size_type end = binaryPath.find('"', 1);
        return binaryPath.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return binaryPath.substr(0, binaryPath.find(' '));
}

// The configuration in a buffer of its own; empty when it cannot be read.
std::vector<BYTE> ConfigOf(SC_HANDLE manager, const char* name)
{
    RIDez::UniqueServiceHandle service(OpenServiceA(manager, name, SERVICE_QUERY_CONFIG));
    if (!service)
        return std::vector<BYTE>();
    DWORD needed = 0;
    QueryServiceConfigA(service.get(), nullptr, 0, &needed);
    if (needed == 0)
        return std::vector<BYTE>();
    std::vector<BYTE> buffer(needed);
    if (!QueryServiceConfigA(service.get(), reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data()), needed, &needed))
        return std::vector<BYTE>();
    return buffer;
}

std::string BinaryPathOf(SC_HANDLE manager, const char* name)
{
    const std::vector<BYTE> buffer = ConfigOf(manager, name);
    if (buffer.empty())
        return std::string();
    const auto* config = reinterpret_cast<const QUERY_SERVICE_CONFIGA*>(buffer.data());
    return config->lpBinaryPathName ? config->lpBinaryPathName : std::string();
}

}  // namespace

std::string FindServiceOf(const std::string& executablePath)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager)
        return std::string();
    std::vector<BYTE> buffer(64 * 1024);
    DWORD resume = 0;
    for (;;) {
        DWORD needed = 0;
        DWORD count = 0;
        BOOL complete = EnumServicesStatusA(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL,
                                            reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data()),
                                            static_cast<DWORD>(buffer.size()), &needed, &count, &resume);
        if (!complete && GetLastError() != ERROR_MORE_DATA)
            return std::string();
        const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUSA*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            const std::string program = ProgramOf(BinaryPathOf(manager.get(), services[i].lpServiceName));
            if (!program.empty() && lstrcmpiA(program.c_str(), executablePath.c_str()) == 0)
                return services[i].lpServiceName;
        }
        if (complete)
            return std::string();
        if (needed > buffer.size())
            buffer.resize(needed);
    }
}

bool IsRunning(const std::string& name)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return false;
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS status = {};
    if (!service || !QueryServiceStatus(service.get(), &status))
        return false;
    return status.dwCurrentState == SERVICE_RUNNING || status.dwCurrentState == SERVICE_START_PENDING;
}

bool StartTypeOf(const std::string& name, DWORD& startType)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return false;
    const std::vector<BYTE> buffer = ConfigOf(manager.get(), name.c_str());
    if (buffer.empty())
        return false;
    startType = reinterpret_cast<const QUERY_SERVICE_CONFIGA*>(buffer.data())->dwStartType;
    return true;
}

DWORD SetStartType(const std::string& name, DWORD startType)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return GetLastError();
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_CHANGE_CONFIG));
    if (!service)
        return GetLastError();
    if (!ChangeServiceConfigA(service.get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr))
        return GetLastError();
    return 0;
}

DWORD Start(const std::string& name)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return GetLastError();
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS));
    if (!service)
        return GetLastError();
    if (!StartServiceA(service.get(), 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
        return GetLastError();
    SERVICE_STATUS status = {};
    for (DWORD waited = 0;; waited += StartPollMs) {
        if (!QueryServiceStatus(service.get(), &status))
            return GetLastError();
        if (status.dwCurrentState != SERVICE_START_PENDING || waited >= StartWaitMs)
            break;
        Sleep(StartPollMs);
    }
    if (status.dwCurrentState == SERVICE_RUNNING || status.dwCurrentState == SERVICE_START_PENDING)
        return 0;
    // A service that stopped again says why in its exit code, when it does.
    return status.dwWin32ExitCode != NO_ERROR ? status.dwWin32ExitCode : ERROR_SERVICE_NOT_ACTIVE;
}

DWORD Stop(const std::string& name)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return GetLastError();
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS));
    if (!service)
        return GetLastError();
    SERVICE_STATUS status = {};
    if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status) && GetLastError() != ERROR_SERVICE_NOT_ACTIVE)
        return GetLastError();
    for (DWORD waited = 0;; waited += StartPollMs) {
        if (!QueryServiceStatus(service.get(), &status))
            return GetLastError();
        if (status.dwCurrentState == SERVICE_STOPPED)
            return 0;
        if (waited >= StopWaitMs)
            return ERROR_SERVICE_REQUEST_TIMEOUT;
        Sleep(StartPollMs);
    }
}

}  // namespace SiteService
