#include "shared/KeptSiteRecord.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/InstallationJournal.h"
#include "rudaz/Handles.h"
#include "rudaz/Registry.h"

#include <cstdlib>
#include <stdexcept>

namespace {

const char VersionValue[] = "Version";
const char FolderValue[] = "Holding folder";
const char FilesValue[] = "Files";
const char DirectoriesValue[] = "Directories";
const char KeysValue[] = "Keys";
const char ServicesValue[] = "Services";
const char ServersValue[] = "Servers";
const char DroppingValue[] = "Dropping";

const char Running[] = "running";
const char Stopped[] = "stopped";

std::string RecordPath(const std::string& site) { return std::string(InstallationJournal::KeyPath) + "\\" + site; }

void Flush(const std::string& site)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RecordPath(site).c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    RegFlushKey(key.get());
}

void SetList(const std::string& site, const char* name, const std::vector<std::string>& list)
{
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, RecordPath(site), RIDez::ErrorMode::Recording);
    key.SetMultiString(name, list);
}

// State "running" or "stopped", and the start type when it is known.
std::string ServiceState(const KeptService& service)
{
    std::string state = service.running ? Running : Stopped;
    if (service.startTypeKnown)
        state += " " + std::to_string(service.startType);
    return state;
}

KeptService ParseService(const std::string& executable, const std::string& state)
{
    KeptService service;
    service.executable = executable;
    const std::string word = state.substr(0, state.find(' '));
    if (word != Running && word != Stopped)
        throw std::runtime_error("the record of a service does not parse");
    service.running = word == Running;
    if (word.size() < state.size()) {
        const std::string number = state.substr(word.size() + 1);
        char* end = nullptr;
        service.startType = std::strtoul(number.c_str(), &end, 10);
        if (number.empty() || *end != '\0')
            throw std::runtime_error("the record of a service does not parse");
        service.startTypeKnown = true;
    }
    return service;
}

// An absent value is an empty list: the run may have ended before it
// completed the record.
std::vector<std::string> ReadList(RIDez::RegKey& key, const char* name)
{
    std::vector<std::string> list;
    if (!key.QueryMultiString(name, list) && key.ResultCode() != ERROR_FILE_NOT_FOUND)
        throw SystemError(key.OperationName(), key.ResultCode());
    return list;
}

// Absent, empty: a run ended while it began the record made nothing yet.
std::string ReadString(RIDez::RegKey& key, const char* name)
{
    std::string text;
    if (!key.QueryString(name, false, text) && key.ResultCode() != ERROR_FILE_NOT_FOUND)
        throw SystemError(key.OperationName(), key.ResultCode());
    return text;
}

}  // namespace

namespace KeptSiteRecord {

void Begin(const std::string& site, const std::string& version, const std::string& holdingFolder)
{
    Delete(site);
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, RecordPath(site), RIDez::ErrorMode::Recording);
    if (key.SetString(VersionValue, version, false))
        key.SetString(FolderValue, holdingFolder, false);
    Flush(site);
}

std::string HeldKeyText(const std::string& site, size_t n)
{
    return "HKEY_LOCAL_MACHINE\\" + RecordPath(site) + "\\" + std::to_string(n);
}

void Complete(const std::string& site, const KeptSite& kept)
{
    std::vector<std::string> files;
    for (const KeptFiles::Kept& file : kept.files) {
        files.push_back(file.original);
        files.push_back(file.held);
    }
    std::vector<std::string> services;
    for (const KeptService& service : kept.services) {
        services.push_back(service.executable);
        services.push_back(ServiceState(service));
    }
    SetList(site, FilesValue, files);
    SetList(site, DirectoriesValue, kept.directories);
    SetList(site, KeysValue, kept.keys);
    SetList(site, ServicesValue, services);
    SetList(site, ServersValue, kept.servers);
    Flush(site);
}

void MarkDropping(const std::string& site)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RecordPath(site).c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    const DWORD one = 1;
    RegSetValueExA(key.get(), DroppingValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegFlushKey(key.get());
}

bool Read(const std::string& site, KeptSite& kept)
{
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, RecordPath(site), RIDez::ErrorMode::Recording);
    if (!key.OpenKey(KEY_QUERY_VALUE)) {
        if (key.ResultCode() == ERROR_FILE_NOT_FOUND)
            return false;
        throw SystemError(key.OperationName(), key.ResultCode());
    }
    KeptSite read;
    read.version = ReadString(key, VersionValue);
    read.holdingFolder = ReadString(key, FolderValue);
    const std::vector<std::string> files = ReadList(key, FilesValue);
    const std::vector<std::string> services = ReadList(key, ServicesValue);
    if (files.size() % 2 != 0 || services.size() % 2 != 0)
        throw std::runtime_error("the record of the kept site does not parse");
    for (size_t i = 0; i < files.size(); i += 2)
        read.files.push_back(KeptFiles::Kept{files[i], files[i + 1]});
    for (size_t i = 0; i < services.size(); i += 2)
        read.services.push_back(ParseService(services[i], services[i + 1]));
    read.directories = ReadList(key, DirectoriesValue);
    read.keys = ReadList(key, KeysValue);
    read.servers = ReadList(key, ServersValue);
    key.OpenKey(KEY_QUERY_VALUE);
    DWORD dropping = 0, type = 0, size = sizeof dropping;
    read.dropping = RegQueryValueExA(key.Handle(), DroppingValue, nullptr, &type, reinterpret_cast<BYTE*>(&dropping),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_DWORD && dropping != 0;
    kept = read;
    return true;
}

void Delete(const std::string& site)
{
    const std::string path = RecordPath(site);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &opened) != ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    // The held copies have no subkeys of their own. Index 0 each time: the
    // list shrinks as they go.
    char name[MAX_PATH];
    for (;;) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            RegDeleteKeyA(key.get(), name) != ERROR_SUCCESS)
            break;
    }
    key.reset();
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey journal(opened);
    RegDeleteKeyA(journal.get(), site.c_str());
    RegFlushKey(journal.get());
}

}  // namespace KeptSiteRecord
