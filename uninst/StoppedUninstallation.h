// What lets a stopped uninstallation be completed later: the site's own
// Uninstall entry is deleted after everything else, and when a console
// control event stops the run between two kinds, the entry's
// "UninstallParam" is rewritten to the commands not yet carried out, so that
// running the uninstaller again finishes the removal.
#pragma once

#include "shared/UninstParam.h"

#include <string>

// Turns the "-delRegKey" of the product's own entry into DelOwnEntry, the
// last kind of all. An entry written by any earlier installer names its own
// key the same way, so this works for those too.
void DeferOwnEntryDeletion(UninstParam& commands, const std::string& productName);

// Turns the "-delFile" of uninstaller (the program the entry's command
// starts) into DelOwnUninstaller and the "-delDir" of every directory that
// holds it into DelOwnDirectory, both behind the entry: a removal stopped
// or killed before the entry is gone can still be started from it.
void DeferOwnUninstallerDeletion(UninstParam& commands, const std::string& uninstaller);

// The parameter string that completes the removal: the preparatory and
// sharing commands and the extension records of the loaded list (a later run needs them again to
// decide what to leave alone), then what is left of the list, in order.
std::string RemainingParams(const UninstParam& loaded, const UninstParam& remaining);

// Writes params into the existing entry; false when there is no entry any
// more or it cannot be written.
bool KeepRemainingCommands(const std::string& productName, const std::string& params);
