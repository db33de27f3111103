// Every exit code the installer can end with. Scripts that run the installer
// unattended branch on these, so a value never changes meaning. Any other
// non-zero code is the server executable's own set-up result, passed through.
#pragma once

#include <windows.h>

namespace ExitCode {

constexpr DWORD Completed = 0;
// The target directory codes depend on the mode as well as on the failure.
constexpr DWORD DirectoryCreationFailedInteractive = 101;
constexpr DWORD TargetNotDirectoryUnattended = 101;
constexpr DWORD DirectoryCreationFailedUnattended = 102;
constexpr DWORD TargetNotDirectoryInteractive = 103;
constexpr DWORD TargetFileExists = 104;
constexpr DWORD ShortcutFailed = 105;
constexpr DWORD ProductKeyFailed = 106;
constexpr DWORD UninstallationFailed = 107;
constexpr DWORD SecuringDirectoryFailed = 108;
// 109 is not used.
constexpr DWORD ServiceRegistrationFailed = 110;
constexpr DWORD ServerRegistrationFailed = 111;
constexpr DWORD FileAssociationFailed = 112;
constexpr DWORD UninstallerRegistrationFailed = 113;
constexpr DWORD UnsupportedWindows = 130;
constexpr DWORD NotAdministrator = 131;
constexpr DWORD MissingAcceptEula = 140;
constexpr DWORD UnexpectedError = 150;
// Another installation or uninstallation of the product holds the machine's
// lock; nothing was changed. ERROR_INSTALL_ALREADY_RUNNING, which deployment
// tools retry by themselves.
constexpr DWORD AnotherRunGoesOn = 1618;
// A killed installation of the site left a journal that cannot be read or
// undone; it is left as it is and nothing was installed.
constexpr DWORD JournalNotCleanedUp = 151;
// The installer file does not match its integrity record (or has none):
// nothing was written, and running the same file again cannot help.
constexpr DWORD InstallerDamaged = 152;
constexpr DWORD HelpRequested = 200;
constexpr DWORD CommandLineError = 201;
constexpr DWORD WindowClosed = 202;
// Ctrl+C, Ctrl+Break, the console's close, logoff or shutdown; rolled back.
constexpr DWORD Interrupted = 203;

}  // namespace ExitCode
