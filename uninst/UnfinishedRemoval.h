// The record of a removal that has come to its last steps: the deletion of
// the site's Uninstall entry and, behind it, of the uninstaller the entry
// starts and the directories that hold it. It is written before the entry
// goes and deleted once those steps are done, so that a removal killed in
// between (a power cut, a deployment tool's time-out) leaves what the next
// run needs: the same command run again finds the site's uninstaller still
// there, and it, or an installer of the same site, finishes the removal from
// the record before anything else. One value per site under the maker's
// key, flushed at once like the installation journal.
#pragma once

#include "uninst/UninstLog.h"
#include "shared/UninstParam.h"

#include <string>

namespace UnfinishedRemoval {

// Below HKEY_LOCAL_MACHINE; one REG_SZ value per site, named like the site.
inline constexpr char KeyPath[] = "SOFTWARE\\Tessaro\\Unfinished removals";

// Records what is left of commands, as an entry's parameter string. A
// record that cannot be written only means a killed run would leave the
// site's uninstaller behind: the removal goes on.
void Record(const std::string& site, const UninstParam& commands);
// Deletes the site's record: its last steps are done.
void Drop(const std::string& site);

// The uninstaller a recorded removal of site deletes last (the program its
// entry started); empty without a record.
std::string Uninstaller(const std::string& site);

// Carries out what the site's record names and still exists, with the
// uninstaller's executor, each outcome a line under one that says what is
// happening, and deletes the record. False when there was no record.
bool Finish(const std::string& site, UninstLog& log);

}  // namespace UnfinishedRemoval
