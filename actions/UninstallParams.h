// The uninstall parameter string: the commands with which the uninstaller
// later reverts what the install actions did. Every action appends its own
// commands as it works, so the string lists each object before the things
// created after it (a directory before its parents).
#pragma once

#include <string>

// Appends  "-<name>=<argument>"  (with its leading blank) to
// g_settings.uninstallParams. Arguments are written unescaped: no path or key
// the installer handles can contain a double quote.
void AppendUninstallCommand(const std::string& name, const std::string& argument);
