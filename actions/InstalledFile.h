// The file-level procedures shared by everything that writes a file into the
// installation (the single-file action and the payload writer): its uninstall
// command, the policy for a target that already exists, and its removal on
// rollback.
#pragma once

#include <string>

// "-delMainFile=" when the path is mainExePath (ASCII letters compared
// without case), otherwise "-delFile=".
void AppendFileUninstallCommand(const std::string& path, const std::string& mainExePath);

// The file exists: returns when it may be overwritten (the user said Yes, or
// -force), otherwise ends the run with SilentExit(104).
void ConfirmOverwrite(const std::string& path);

// Deletes a file the installation created; what cannot be deleted is
// reported and queued for deletion at the next restart. Never throws.
void RemoveInstalledFile(const std::string& path) noexcept;
