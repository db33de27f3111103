#include "actions/UninstallParams.h"

#include "installer/common/InstallationJournal.h"

void AppendUninstallCommand(CommandKind kind, const std::string& argument, bool undoneOnRollback)
{
    InstallationJournal::Record(UndoCommands::Text(kind, argument), undoneOnRollback);
}

void RecordUndoAhead(CommandKind kind, const std::string& argument)
{
    InstallationJournal::RecordAhead(UndoCommands::Text(kind, argument));
}
