// Where and how a site is registered in the Windows list of installed
// programs. The registration action writes this entry, the site steps read
// it back and the uninstaller takes its commands from it, so its names live
// in one place.
#pragma once

#include <string>

namespace UninstallEntry {

// Value names, in the order the registration writes them.
inline constexpr char DisplayName[] = "DisplayName";
inline constexpr char DisplayIcon[] = "DisplayIcon";
inline constexpr char UninstallString[] = "UninstallString";
inline constexpr char UninstallParam[] = "UninstallParam";
inline constexpr char InstallDir[] = "InstallDir";
inline constexpr char Version[] = "Version";
// The values that the list of installed programs and inventory tools read,
// written after the six above; nothing of the product reads them back.
inline constexpr char DisplayVersion[] = "DisplayVersion";
inline constexpr char Publisher[] = "Publisher";
inline constexpr char InstallLocation[] = "InstallLocation";
inline constexpr char EstimatedSize[] = "EstimatedSize";  // REG_DWORD, KiB
inline constexpr char NoModify[] = "NoModify";            // REG_DWORD 1
inline constexpr char NoRepair[] = "NoRepair";            // REG_DWORD 1
inline constexpr char QuietUninstallString[] = "QuietUninstallString";
inline constexpr char URLInfoAbout[] = "URLInfoAbout";
inline constexpr char InstallDate[] = "InstallDate";    // yyyymmdd, local time
inline constexpr char VersionMajor[] = "VersionMajor";  // REG_DWORD
inline constexpr char VersionMinor[] = "VersionMinor";  // REG_DWORD
// What the quiet form adds to the UninstallString.
inline constexpr char QuietOption[] = " -unat";

// The site's key below HKEY_LOCAL_MACHINE: the Uninstall key joined with the
// site name. Tests pass a scratch key in place of the Uninstall key.
std::string KeyPath(const std::string& site);
std::string KeyPath(const std::string& uninstallKey, const std::string& site);

// The site as the uninstaller's only argument, on the entry's command line
// and in the uninstall shortcut: quoted when it holds a blank, which would
// otherwise split it into two words and name no entry, or any other
// character that cmd.exe treats specially (a script that runs the entry's
// command would split "Ostrane-q&b" at the "&"). The uninstaller's command
// line reader takes either form, so unquoted entries of earlier versions
// still work.
// "4.26" as the entry's VersionMajor and VersionMinor: the digits before
// and after the first dot, 0 where there are none.
void SplitVersion(const std::string& version, unsigned long& major, unsigned long& minor);
std::string SiteArgument(const std::string& site);

// The registered uninstaller in an "UninstallString": the text between its
// first two double quotes (or to the end, when the second is missing), as
// written. A command-line reader would fold the doubled backslashes of
// "\\srv\share" and "\\?\C:". Empty when the string does not open with
// a quote.
std::string UninstallerPath(const std::string& uninstallString);

}  // namespace UninstallEntry
