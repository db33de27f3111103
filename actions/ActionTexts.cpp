#include "actions/ActionTexts.h"

namespace ActionTexts {

// Plain pointers to literals are set before any dynamic initialization runs. The failure records
// at namespace scope in DirectoryAction.cpp copy such captions at startup; std::string objects
// here might not be constructed by then.
const char* const InvalidTargetDirectoryCaption = "Invalid Target Directory";
const char* const DirectoryCreationFailedCaption = "Directory Creation Failed";
const char* const DirectoryDeletionFailedCaption = "Directory Deletion Failed";
const char* const TargetFileExistsCaption = "Target File Exists";
const char* const FileDeletionFailedCaption = "File Deletion Failed";
const char* const SecuringFailureCaption = "Securing installation directory failure";
// The leading line break lets the question be appended directly to a message and still start on
// its own line.
const char* const SecuringFailureQuestion = "\nDo you want to continue with the installation anyway?";
const char* const SecuringFailureCancelReason = "securing installation directory failure";
const char* const SecuringFailureAbortSuffix = " (use /Force flag to override); aborting";
const char* const FileExistsCancelReason = "file already exists";
const char* const NoPersistentAcls = "Access control is not supported by the underlaying file system.";
// Holds no path: DirectoryAction::Undo hands it on as a fixed string, next to the functions that
// do insert one.
const char* const SchedulingDirectory = "Scheduling removing directory on reboot";
const char* const SchedulingDirectoryFailed = "Scheduling removing directory failed";
const char* const SchedulingFile = "Scheduling file deletion on reboot";
const char* const SchedulingFileFailed = "Scheduling file deletion failed";

namespace {
// A clause without its full stop, since the box and the console line end it differently. Unlike
// RootTargetReason it is used in this file only.
const char* const NotADirectoryReason = "The specified target path already exists and is not a directory";
}

std::string NotADirectoryBox(const std::string& path)
{
    return "Unable to create target directory '" + path + "': " + NotADirectoryReason + ".";
}

std::string NotADirectoryLine(const std::string& consolePath)
{
    return "Unable to create target directory '" + consolePath + "': " + NotADirectoryReason + ", aborting";
}

// Such a path belongs to everything below it: its access list would spread
// over the whole volume or share, and its rollback would remove nothing.
const char* const RootTargetReason =
    "The specified target path is the root of a drive or of a network share, or a device";

std::string RootTargetBox(const std::string& path)
{
    return "Unable to create target directory '" + path + "': " + RootTargetReason + ".";
}

std::string RootTargetLine(const std::string& consolePath)
{
    return "Unable to create target directory '" + consolePath + "': " + RootTargetReason + ", aborting";
}

// With RootTargetReason as the reason this yields exactly the text of RootTargetBox, so a change
// of wording has to be made in both, and in NotADirectoryBox.
std::string UnusableTargetBox(const std::string& path, const std::string& reason)
{
    return "Unable to create target directory '" + path + "': " + reason + ".";
}

std::string UnusableTargetLine(const std::string& consolePath, const std::string& consoleReason)
{
    return "Unable to create target directory '" + consolePath + "': " + consoleReason + ", aborting";
}

const char* const NotAbsoluteReason =
    "The specified target path is not absolute: it must start with a drive, such as C:\\, or with \\\\ and "
    "a network share";

const char* const NoDriveOnCommandLineReason =
    "The specified target path names no drive: the command line reads two backslashes as one, so a network "
    "path needs its leading backslashes doubled (-installDir=\\\\\\\\server\\share\\dir)";

// Only words the refusal; the length is not checked here. A limit of 200 gives "would be longer
// than the 200 characters that Windows accepts there". The path becomes part of the reason, so it
// must already be console text when the result goes to UnusableTargetLine.
std::string PathTooLongReason(const std::string& path, size_t limit)
{
    return "The path '" + path + "' would be longer than the " + std::to_string(limit) +
           " characters that Windows accepts there";
}

std::string TakenByOtherSiteReason(const std::string& site)
{
    return "The directory is already the directory of the installed site " + site;
}

// Serves both outputs: DirectoryAction passes the path as it is for the box and converted for the
// console. No full stop is added, because the error text can bring its own, as in "Windows error
// 5: Access is denied."
std::string CreateDirectoryFailed(const std::string& path, const std::string& errorText)
{
    return "Unable to create target directory '" + path + "': " + errorText;
}

std::string RollbackRemoving(const std::string& consolePath)
{
    return "Rollback: removing previously created " + consolePath;
}

std::string RollbackDirectoryError(const std::string& consoleErrorText)
{
    return "Rollback: error removing directory: " + consoleErrorText;
}

// The last sentence announces the next step, so the text fits only where the directory is then
// queued for removal.
std::string DirectoryDeletionFailedBox(const std::string& path, const std::string& errorText)
{
    return "Unable to remove previously created '" + path + "'.\nReason: " + errorText + "\n" +
           "The directory will be scheduled for removal on reboot.";
}

namespace {

std::string HoldsClause(const std::string& entry, bool entryIsDirectory)
{
    return "it holds '" + entry + "', which " + (entryIsDirectory ? "stays." : "is kept.");
}

}  // namespace

std::string DirectoryKept(const std::string& directory, const std::string& entry, bool entryIsDirectory)
{
    return "Keeping directory '" + directory + "': " + HoldsClause(entry, entryIsDirectory);
}

std::string RollbackDirectoryKept(const std::string& consoleDirectory, const std::string& consoleEntry,
                                  bool entryIsDirectory)
{
    return "Rollback: " + DirectoryKept(consoleDirectory, consoleEntry, entryIsDirectory);
}

std::string DirectoryKeptBox(const std::string& path, const std::string& errorText, const std::string& entry,
                             bool entryIsDirectory)
{
    return "Unable to remove previously created '" + path + "'.\nReason: " + errorText + "\n" +
           "The directory is kept: " + HoldsClause(entry, entryIsDirectory);
}

std::string RollbackAclError(const std::string& consolePath, const std::string& consoleErrorText)
{
    return "Rollback: error restoring the access list of " + consolePath + ": " + consoleErrorText;
}

std::string SecuringFailed(const std::string& text)
{
    return "Securing intallation directory failed: " + text;
}

// The text names the buttons, so it needs a box that offers Yes and No, with Yes meaning
// overwrite.
std::string FileExistsQuestion(const std::string& path)
{
    return "Warning: '" + path +
           "' already exists.\nDo you want it to be overwritten?\nClicking 'Yes' will overwrite the file, "
           "clicking 'No' will abort the installation.";
}

std::string FileExistsAbort(const std::string& consolePath)
{
    return "Target file '" + consolePath + "' already exists";
}

std::string FileExistsOverwrite(const std::string& consolePath)
{
    return "'" + consolePath + "' already exists, will be overwritten";
}

std::string Installing(const std::string& consolePath) { return "Installing " + consolePath; }

std::string FileDeletionFailed(const std::string& consoleErrorText)
{
    return "File deletion failed: " + consoleErrorText;
}

std::string FileDeletionFailedBox(const std::string& path, const std::string& errorText)
{
    return "Unable to remove previously created '" + path + "'.\nReason: " + errorText + "\n" +
           "The file will be scheduled for deletion on reboot.";
}

}  // namespace ActionTexts
