// The durable journal of a running installation: one value per site under
// the maker's key, holding the undo commands of everything the run has done
// so far (the uninstall parameter string it is building, less what it found
// and will not remove, plus the undo of steps under way that the string does
// not name yet). Every change is written through and flushed at once, so a
// run that is killed (a deployment tool's time-out, a power loss) leaves
// behind exactly what the next run needs to clean up after it. The commit and
// a completed rollback delete it.
#pragma once

#include <windows.h>

#include <string>

namespace InstallationJournal {

// The flush after every write and after the deletion. Tests put a recorder
// behind it: the Wine they run on keeps the registry in its server, so no
// test can cut the power between a write and the disk.
extern decltype(&RegFlushKey) g_flushKey;

// Below HKEY_LOCAL_MACHINE; one REG_SZ value per site, named like the site.
inline constexpr char KeyPath[] = "SOFTWARE\\Tessaro\\Installation journal";

// Starts the journal of site with the commands the string holds already.
// Until Begin, and after End, recording does nothing.
void Begin(const std::string& site, const std::string& initialCommands);
// A command appended to the uninstall parameter string (with its leading
// blank), and to the journal. One that undoes what the run found rather
// than made is left out of the journal: the rollback would keep that, so
// the cleanup must too.
void Record(const std::string& command, bool undoneOnRollback);
// The undo of a step before the step runs, for the time until the step adds
// the same command to the string (which then takes its place).
void RecordAhead(const std::string& command);
// Deletes the site's journal: the run is committed or completely rolled back.
void End();

// The uninstall parameter string the run builds, which the Uninstall entry
// stores: initialCommands, then every command Record was given, those that
// undo what the run found included, whether or not a journal runs.
void StartUninstallParams(const std::string& initialCommands);
const std::string& UninstallParams();

// The stored journal of site. Returns false when there is none; throws
// std::exception when one exists and cannot be read.
bool Read(const std::string& site, std::string& commands);
// Deletes the stored journal of site, whether or not it is the running one.
void Delete(const std::string& site);

}  // namespace InstallationJournal
