#include "actions/UninstallParams.h"

#include "installer/common/InstallSettings.h"

void AppendUninstallCommand(const std::string& name, const std::string& argument)
{
    g_settings.uninstallParams += " \"-" + name + "=" + argument + "\"";
}
