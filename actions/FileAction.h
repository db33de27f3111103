// The install action that writes one file from a zlib-compressed resource of
// the installer (the uninstaller program) and removes it again on rollback.
#pragma once

#include "actions/InstallAction.h"

#include <windows.h>

#include <string>

// Contract: the constructor appends the file's uninstall command, applies the
// existing-file policy and writes the file; a file that existed before is
// committed at once and never removed. When writing fails, a file the action
// had begun to create is deleted before the failure travels on, unless the
// run has -noRollback; a file that was there before stays, as far as it was
// overwritten. Destruction of an uncommitted action deletes the file (or
// queues it for deletion at restart).
class FileAction final : public InstallAction {
public:
    FileAction(WORD resourceId, const std::string& path);
    ~FileAction();

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_written = false;
};
