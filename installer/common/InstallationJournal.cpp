/*
 * Keeps the undo commands of the current run in memory and mirrors them into one registry value.
 * Begin fills the shared state and opens the key, Record and RecordAhead change the lists, and
 * WriteThrough then replaces the whole stored value, until End removes it. The uninstall parameter
 * string lives in the same object but grows whether or not a journal runs. Read and Delete open
 * the key afresh and leave the state in memory alone.
 */
#include "installer/common/InstallationJournal.h"

#include "ZeDezOva/Exceptions.h"
#include "rudaz/Handles.h"

#include <windows.h>

#include <vector>

namespace InstallationJournal {

decltype(&RegFlushKey) g_flushKey = RegFlushKey;

namespace {

// The journal of this process's run; none before Begin and after End.
struct RunningJournal {
    bool active = false;
    std::string site;
    std::string recorded;
    // Undo commands of steps still under way, kept apart from recorded so that a single one can be
    // taken out again.
    std::vector<std::string> ahead;
    RIDez::UniqueRegKey key;
    // The whole uninstall parameter string, journal or not.
    std::string params;
};

RunningJournal& Running()
{
    static RunningJournal journal;
    return journal;
}

// A journal that cannot be written is no reason to stop an installation:
// it only means a killed run would not be cleaned up by the next one.
void WriteThrough()
{
    RunningJournal& journal = Running();
    // When Begin could not open the key, the lists still change in memory but nothing is stored.
    if (!journal.key)
        return;
    std::string text = journal.recorded;
    for (const std::string& command : journal.ahead)
        text += command;
    // The size counts the terminating zero: " -x" is written as 4 bytes.
    RegSetValueExA(journal.key.get(), journal.site.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    g_flushKey(journal.key.get());
}

}  // namespace

void Begin(const std::string& site, const std::string& initialCommands)
{
    RunningJournal& journal = Running();
    journal.active = true;
    journal.site = site;
    journal.recorded = initialCommands;
    journal.ahead.clear();
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS)
        journal.key.reset(key);
    WriteThrough();
}

void Record(const std::string& command, bool undoneOnRollback)
{
    RunningJournal& journal = Running();
    journal.params += command;
    if (!journal.active)
        return;
    // Takes out one equal entry only, so a command announced twice needs two calls of Record. With
    // " a" recorded and " b" ahead, recording " b" as undone on rollback leaves the stored " a b"
    // unchanged; recording it as not undone stores " a".
    for (auto ahead = journal.ahead.begin(); ahead != journal.ahead.end(); ++ahead) {
        if (*ahead == command) {
            journal.ahead.erase(ahead);
            break;
        }
    }
    if (undoneOnRollback)
        journal.recorded += command;
    WriteThrough();
}

void RecordAhead(const std::string& command)
{
    RunningJournal& journal = Running();
    if (!journal.active)
        return;
    journal.ahead.push_back(command);
    WriteThrough();
}

// Does nothing without a running journal, so a second call is harmless. The parameter string stays
// readable afterwards.
void End()
{
    RunningJournal& journal = Running();
    if (!journal.active)
        return;
    journal.active = false;
    if (journal.key) {
        RegDeleteValueA(journal.key.get(), journal.site.c_str());
        g_flushKey(journal.key.get());
        journal.key.reset();
    }
}

void StartUninstallParams(const std::string& initialCommands) { Running().params = initialCommands; }

const std::string& UninstallParams() { return Running().params; }

// A missing key and a missing value both mean that there is no journal; commands is assigned only
// on success.
bool Read(const std::string& site, std::string& commands)
{
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, KEY_QUERY_VALUE, &opened);
    if (result == ERROR_FILE_NOT_FOUND)
        return false;
    if (result != ERROR_SUCCESS)
        throw SystemError("RegOpenKeyEx()", static_cast<DWORD>(result));
    RIDez::UniqueRegKey key(opened);
    DWORD type = 0;
    DWORD size = 0;
    result = RegQueryValueExA(key.get(), site.c_str(), nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND)
        return false;
    if (result != ERROR_SUCCESS)
        throw SystemError("RegQueryValueEx()", static_cast<DWORD>(result));
    if (type != REG_SZ)
        throw SystemError("RegQueryValueEx()", ERROR_UNSUPPORTED_TYPE);
    // One zeroed byte more than the value holds. " -x" stored with its zero has size 4, and
    // strnlen finds 3 characters.
    std::vector<char> data(size + 1, '\0');
    result = RegQueryValueExA(key.get(), site.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (result != ERROR_SUCCESS)
        throw SystemError("RegQueryValueEx()", static_cast<DWORD>(result));
    // Data written without its terminating zero ends where the value ends.
    commands.assign(data.data(), strnlen(data.data(), size));
    return true;
}

// Opens the key without creating it, so a missing key just ends the call.
void Delete(const std::string& site)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    RIDez::UniqueRegKey key(opened);
    RegDeleteValueA(key.get(), site.c_str());
    g_flushKey(key.get());
}

}  // namespace InstallationJournal
