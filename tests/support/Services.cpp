/*
 * Queries and removes services through Service Control Manager handles opened afresh in each call,
 * with just the rights that call needs. Removal stops the service, waits for it to end, deletes it
 * and then polls ServiceExists for the name.
 */
#include "tests/support/Services.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <vector>

bool ServiceExists(const std::string& name)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    return static_cast<bool>(service);
}

std::string ServiceBinaryPath(const std::string& name)
{
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    if (!service)
        return "";
    DWORD needed = 0;
    // With no buffer this call fails and only reports the size: the structure and the strings it
    // points to share one block.
    QueryServiceConfigA(service.get(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed + sizeof(QUERY_SERVICE_CONFIGA));
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    if (!QueryServiceConfigA(service.get(), config, static_cast<DWORD>(buffer.size()), &needed))
        return "";
    return config->lpBinaryPathName;
}

void RemoveServiceIfPresent(const std::string& name)
{
    {
        // The inner block closes both handles before the last wait, because the SCM keeps a
        // deleted service's name while any handle to it is open.
        RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
        RIDez::UniqueServiceHandle service(
            OpenServiceA(manager.get(), name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
        if (!service)
            return;
        SERVICE_STATUS status = {};
        ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
        // At most 100 polls of 100 ms, about ten seconds.
        for (int i = 0; i < 100 && QueryServiceStatus(service.get(), &status) &&
                        status.dwCurrentState != SERVICE_STOPPED;
             ++i)
            Sleep(100);
        DeleteService(service.get());
    }
    for (int i = 0; i < 100 && ServiceExists(name); ++i)
        Sleep(100);
}
