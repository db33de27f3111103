// The uninstall parameter string: the commands with which the uninstaller
// later reverts what the install actions did. Every action appends its own
// commands as it works, so the string lists each object before the things
// created after it (a directory before its parents). Commands are spelt by
// the one vocabulary (installer/common/UndoCommands.h).
#pragma once

#include "installer/common/UndoCommands.h"

#include <string>

// Appends  "-<name>=<argument>"  (with its leading blank) to the uninstall
// parameter string, which the journal holds. Arguments are written unescaped: no path or key
// the installer handles can contain a double quote.
// undoneOnRollback is false for a command that undoes what the run found
// rather than made (a file it overwrote, a directory that was there): the
// journal of the running installation leaves that out, as the rollback does.
void AppendUninstallCommand(CommandKind kind, const std::string& argument, bool undoneOnRollback = true);

// The same command into the journal only, before the step that needs it
// runs: a run killed in the middle of the step is then cleaned up too. The
// step's own AppendUninstallCommand takes its place.
void RecordUndoAhead(CommandKind kind, const std::string& argument);
