// Every message text and caption of the file and directory actions, in one
// place: they are the installer's interface to scripts and users, so they
// are compared byte for byte and must not drift between call sites. A
// "console path" has already passed through ToConsoleText.
#pragma once

#include <string>

namespace ActionTexts {

extern const char* const InvalidTargetDirectoryCaption;
extern const char* const DirectoryCreationFailedCaption;
extern const char* const DirectoryDeletionFailedCaption;
extern const char* const TargetFileExistsCaption;
extern const char* const FileDeletionFailedCaption;
extern const char* const SecuringFailureCaption;
extern const char* const SecuringFailureQuestion;
extern const char* const SecuringFailureCancelReason;
extern const char* const SecuringFailureAbortSuffix;
extern const char* const FileExistsCancelReason;
extern const char* const NoPersistentAcls;

std::string NotADirectoryBox(const std::string& path);
std::string NotADirectoryLine(const std::string& consolePath);
extern const char* const RootTargetReason;
std::string RootTargetBox(const std::string& path);
std::string RootTargetLine(const std::string& consolePath);
// A target directory refused for the given reason (a capitalized clause
// without its full stop): the box text and the console line.
std::string UnusableTargetBox(const std::string& path, const std::string& reason);
std::string UnusableTargetLine(const std::string& consolePath, const std::string& consoleReason);
// The reasons: a path of the site beyond what Windows accepts, and a
// directory that an installed site of another name already has.
std::string PathTooLongReason(const std::string& path, size_t limit);
// A directory typed without a drive or share to start from: relative to a
// current directory nobody chose.
extern const char* const NotAbsoluteReason;
// Rooted without a drive on the command line, which reads "\\" as "\":
// mostly a network path typed as everywhere else.
extern const char* const NoDriveOnCommandLineReason;
std::string TakenByOtherSiteReason(const std::string& site);
std::string CreateDirectoryFailed(const std::string& path, const std::string& errorText);

std::string RollbackRemoving(const std::string& consolePath);
std::string RollbackDirectoryError(const std::string& consoleErrorText);
std::string DirectoryDeletionFailedBox(const std::string& path, const std::string& errorText);
extern const char* const SchedulingDirectory;
extern const char* const SchedulingDirectoryFailed;
// A directory that is not removed and not queued either, since a restart
// removes only an empty one: it holds an entry nobody removes, a file kept
// (the server's configuration outlives the site) or a directory that stays
// (another site's, or one kept itself). The same line in both programs.
std::string DirectoryKept(const std::string& directory, const std::string& entry, bool entryIsDirectory);
std::string RollbackDirectoryKept(const std::string& consoleDirectory, const std::string& consoleEntry,
                                  bool entryIsDirectory);
std::string DirectoryKeptBox(const std::string& path, const std::string& errorText, const std::string& entry,
                             bool entryIsDirectory);

std::string SecuringFailed(const std::string& text);
std::string RollbackAclError(const std::string& consolePath, const std::string& consoleErrorText);

std::string FileExistsQuestion(const std::string& path);
// Followed by ", aborting".
std::string FileExistsAbort(const std::string& consolePath);
// Follows "Warning: " on the -force line.
std::string FileExistsOverwrite(const std::string& consolePath);
std::string Installing(const std::string& consolePath);
std::string FileDeletionFailed(const std::string& consoleErrorText);
std::string FileDeletionFailedBox(const std::string& path, const std::string& errorText);
extern const char* const SchedulingFile;
extern const char* const SchedulingFileFailed;

}  // namespace ActionTexts
