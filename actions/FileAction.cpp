#include "actions/FileAction.h"

#include "actions/ActionTexts.h"
#include "actions/InstalledFile.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "payload/ZlibExtract.h"

FileAction::FileAction(WORD resourceId, const std::string& path)
    : m_path(path)
{
    // The file of a resource is never the main program.
    AppendFileUninstallCommand(m_path, std::string());
    if (PathExists(m_path)) {
        // Overwritten, but never removed: it was not ours to begin with.
        m_committed = true;
        ConfirmOverwrite(m_path);
    }
    WriteLine(ActionTexts::Installing(ToConsoleText(m_path)));
    try {
        ExtractZlibResource(m_path, resourceId);
    } catch (...) {
        // This action will not exist to undo itself, and a half-written
        // program left behind would also keep the rollback from removing
        // the directory. A file that was there before is not ours to delete,
        // and -noRollback keeps whatever the run got as far as writing.
        if (ShouldUndo(PathExists(m_path)))
            RemoveInstalledFile(m_path);
        throw;
    }
    // An earlier failed uninstallation may have queued this very path.
    CancelDeleteOnReboot(m_path);
    m_written = true;
}

FileAction::~FileAction()
{
    if (ShouldUndo(m_written))
        RemoveInstalledFile(m_path);
}
