#include "actions/UninstallParams.h"

#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"

void AppendUninstallCommand(CommandKind kind, const std::string& argument, bool undoneOnRollback)
{
    const std::string command = UndoCommands::Text(kind, argument);
    g_settings.uninstallParams += command;
    InstallationJournal::Record(command, undoneOnRollback);
}

void RecordUndoAhead(CommandKind kind, const std::string& argument)
{
    InstallationJournal::RecordAhead(UndoCommands::Text(kind, argument));
}
