/*
 * Both functions format a command through CommandText, so the text journalled ahead of a step is
 * identical to the one appended afterwards.
 */
#include "actions/UninstallParams.h"

#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"

namespace {

// For "delRegKey" and "HKLM\X" this gives ` "-delRegKey=HKLM\X"`, quoted as a whole so that blanks
// in the argument do not split it.
std::string CommandText(const std::string& name, const std::string& argument)
{
    return " \"-" + name + "=" + argument + "\"";
}

}  // namespace

void AppendUninstallCommand(const std::string& name, const std::string& argument, bool undoneOnRollback)
{
    const std::string command = CommandText(name, argument);
    g_settings.uninstallParams += command;
    InstallationJournal::Record(command, undoneOnRollback);
}

void RecordUndoAhead(const std::string& name, const std::string& argument)
{
    InstallationJournal::RecordAhead(CommandText(name, argument));
}
