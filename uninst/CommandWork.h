// What the uninstaller does with each kind of undo command, one row per
// kind: how its executor carries it out, and whether what it undoes is still
// there after a killed installation (the cleanup leaves out a command whose
// object is gone, which would only say so). A kind without a row has
// neither: it is carried out elsewhere, or only qualifies the others.
#pragma once

#include "installer/common/UndoCommands.h"
#include "shared/UninstParam.h"

#include <string>

class CommandExecution;

struct CommandWork {
    CommandKind kind;
    // Null: nothing to carry out in the list ("-execNow" runs at the start,
    // "-rstFileAssoc" is for a sibling's uninstaller to read).
    void (CommandExecution::*carryOut)(const std::string& argument);
    // Null: never undone from a killed run's journal on its own account.
    bool (*stillThere)(const std::string& argument);
};

// The row of kind; one of nulls when the kind has none.
const CommandWork& WorkOf(CommandKind kind);

// What the command undoes is still there to undo (its row says how); false
// for a kind that is never undone on its own account.
bool StillThere(const UninstCommand& command);

// The registry key (its root's name first) can be opened.
bool KeyExists(const std::string& keyText);
