#include "actions/UninstallParams.h"

#include "installer/InstallSettings.h"

void AppendUninstallCommand(const std::string& name, const std::string& argument)
{
    g_settings.uninstallParams += " \"-" + name + "=" + argument + "\"";
}
