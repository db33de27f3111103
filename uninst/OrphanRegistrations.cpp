/*
 * Removes service and COM class registrations that still name a given program or DLL, without
 * running either. One path lists the Win32 services, compares their configured binary paths and
 * stops and deletes the matches; the other compares InprocServer32 values below the CLSID key and
 * deletes the matching keys. Both gather names before they delete anything. Both return a
 * DirectRemoval in which removed and failure may be filled together, because one failed item does
 * not end the loop.
 */
#include "uninst/OrphanRegistrations.h"

#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"
#include "rudaz/PathMatching.h"

#include <windows.h>

#include <vector>

namespace {

const char kClassesKey[] = "SOFTWARE\\Classes\\CLSID";
const DWORD kStopWaitMs = 10000;

std::string CallFailed(const char* call, const std::string& about, DWORD error)
{
    return about + ": " + FailedCallText(call, error);
}

std::vector<std::string> Win32ServiceNames(SC_HANDLE manager, std::string& failure)
{
    std::vector<std::string> names;
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    std::vector<BYTE> buffer(64 * 1024);
    for (;;) {
        BOOL done = EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_STATE_ALL,
                                        reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data()),
                                        static_cast<DWORD>(buffer.size()), &needed, &count, &resume);
        DWORD error = done ? ERROR_SUCCESS : GetLastError();
        if (!done && error != ERROR_MORE_DATA) {
            // The names gathered so far are still returned, so the caller works through them while
            // failure tells that the list is incomplete.
            failure = FailedCallText("EnumServicesStatus()", error);
            return names;
        }
        // The records and the strings they point to lie in buffer, so the names are copied out
        // before the next call overwrites it.
        const ENUM_SERVICE_STATUSA* services = reinterpret_cast<const ENUM_SERVICE_STATUSA*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            names.push_back(services[i].lpServiceName);
        if (done)
            return names;
        // With some records delivered, resume lets the next call go on after them in the same
        // buffer. With none, not even one record fitted, and the same call would repeat forever
        // unless the buffer grew.
        if (count == 0)
            buffer.resize(buffer.size() + needed);
    }
}

std::string BinaryPathOf(SC_HANDLE service)
{
    DWORD needed = 0;
    // This call is meant to fail: with no buffer it only reports the size needed, which covers the
    // strings behind the structure too.
    QueryServiceConfigA(service, nullptr, 0, &needed);
    if (needed == 0)
        return std::string();
    std::vector<BYTE> buffer(needed);
    auto config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    if (!QueryServiceConfigA(service, config, needed, &needed) || !config->lpBinaryPathName)
        return std::string();
    return config->lpBinaryPathName;
}

// Deletion waits until a running service has stopped; a program that is gone
// runs only when it was started before its file was deleted.
void StopIfRunning(SC_HANDLE service)
{
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED)
        return;
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    // The outcome shows only in the polled state: at most 100 polls of 100 ms, then the caller
    // goes on to DeleteService even if the service still runs. The system then marks it and
    // removes it once it has stopped and its handles are closed.
    for (DWORD waited = 0; waited < kStopWaitMs && status.dwCurrentState != SERVICE_STOPPED; waited += 100) {
        Sleep(100);
        if (!QueryServiceStatus(service, &status))
            return;
    }
}

std::string InprocServerOf(HKEY classes, const std::string& clsid)
{
    RIDez::UniqueRegKey key;
    if (RegOpenKeyExA(classes, (clsid + "\\InprocServer32").c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::string();
    char value[MAX_PATH * 2] = {};
    // Registry strings may be stored without a terminator. Holding back one byte of the zeroed
    // buffer guarantees one; a value longer than 519 bytes fails the query and counts as no
    // server.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::string();
    if (type == REG_EXPAND_SZ) {
        char expanded[MAX_PATH * 2] = {};
        DWORD length = ExpandEnvironmentStringsA(value, expanded, sizeof expanded);
        // The returned length includes the terminator, so a length equal to the buffer size still
        // fits. If expansion fails or does not fit, the unexpanded text is returned.
        if (length > 0 && length <= sizeof expanded)
            return expanded;
    }
    return value;
}

}  // namespace

bool BinaryPathRuns(const std::string& binaryPath, const std::string& program)
{
    // An empty program would match the empty text that BinaryPathOf returns for a configuration it
    // cannot read, and that service would be deleted.
    if (program.empty())
        return false;
    if (!binaryPath.empty() && binaryPath[0] == '"') {
        std::string::size_type close = binaryPath.find('"', 1);
        return close != std::string::npos && SameText(binaryPath.substr(1, close - 1), program);
    }
    if (binaryPath.size() < program.size() || !SameText(binaryPath.substr(0, program.size()), program))
        return false;
    // The character after the prefix must end the path. For the program C:\S\a.exe, 10 characters
    // long, "C:\S\a.exe -run" has a blank at index 10 and matches, while "C:\S\a.exe2" has a 2
    // there and does not.
    return binaryPath.size() == program.size() || binaryPath[program.size()] == ' ';
}

DirectRemoval DeleteServicesOfProgram(const std::string& program)
{
    DirectRemoval outcome;
    RIDez::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager) {
        outcome.failure = FailedCallText("OpenSCManager()", GetLastError());
        return outcome;
    }
    for (const std::string& name : Win32ServiceNames(manager.get(), outcome.failure)) {
        // All rights are requested at once, so a service that grants only some of them fails to
        // open here and takes the branch below.
        RIDez::UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(),
                                                        SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS |
                                                            SERVICE_STOP | DELETE));
        if (!service) {
            // A service that this account may not open cannot be ours to
            // judge; only one that names the program counts as a failure.
            RIDez::UniqueServiceHandle lookAt(OpenServiceA(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
            if (lookAt && BinaryPathRuns(BinaryPathOf(lookAt.get()), program))
                outcome.failure = CallFailed("OpenService()", name, ERROR_ACCESS_DENIED);
            continue;
        }
        if (!BinaryPathRuns(BinaryPathOf(service.get()), program))
            continue;
        StopIfRunning(service.get());
        // A service already marked for deletion is on its way out, so it is listed as removed. The
        // mark takes effect only when the last handle closes, which for this one is at the end of
        // the iteration.
        if (!DeleteService(service.get()) && GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE) {
            outcome.failure = CallFailed("DeleteService()", name, GetLastError());
            continue;
        }
        outcome.removed.push_back(name);
    }
    return outcome;
}

DirectRemoval DeleteClassesOfServer(const std::string& dll)
{
    DirectRemoval outcome;
    RIDez::UniqueRegKey classes;
    LONG error = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kClassesKey, 0, KEY_ENUMERATE_SUB_KEYS, classes.put());
    if (error != ERROR_SUCCESS) {
        outcome.failure = CallFailed("RegOpenKeyEx()", std::string("HKEY_LOCAL_MACHINE\\") + kClassesKey, error);
        return outcome;
    }
    // Matches are collected first because RegEnumKeyEx goes by index: deleting a key during the
    // enumeration would shift the later ones and skip some.
    std::vector<std::string> matches;
    char name[256];
    for (DWORD index = 0;; ++index) {
        // The call replaces length with the length of the name found, so it is set to the full
        // buffer size again each time.
        DWORD length = sizeof name;
        error = RegEnumKeyExA(classes.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS)
            break;
        if (error == ERROR_SUCCESS && SameText(InprocServerOf(classes.get(), name), dll))
            matches.push_back(name);
    }
    for (const std::string& clsid : matches) {
        const std::string key = std::string(kClassesKey) + "\\" + clsid;
        // RegDeleteKey refuses a key that has subkeys, so InprocServer32 goes first. A class with
        // further subkeys keeps its own key and is reported in failure.
        error = RegDeleteKeyA(HKEY_LOCAL_MACHINE, (key + "\\InprocServer32").c_str());
        if (error == ERROR_SUCCESS)
            error = RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
        if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
            outcome.failure = CallFailed("RegDeleteKey()", "HKEY_LOCAL_MACHINE\\" + key, static_cast<DWORD>(error));
        else
            outcome.removed.push_back("HKEY_LOCAL_MACHINE\\" + key);
    }
    return outcome;
}
