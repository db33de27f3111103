// What an installation registers for a site, as a test finds it and takes it
// away again: the start-menu folder and its links (read back through the
// shell's link object), the service of the installation directory, the COM
// server's class key, the settings-file association and the Uninstall entry. Wine's own reg.exe
// (the 32-bit one, which sees the installer's view) answers as an independent
// client.
#pragma once

#include <string>

// "<Programs>\Tessaro <site>".
std::string StartMenuFolderOf(const std::string& site);
// "<Administrative Tools>\<site> Control Panel.lnk"; empty without that folder.
std::string AdminToolsLinkOf(const std::string& site);

struct ShortcutInfo {
    bool loaded = false;
    std::string target;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
};
// Through IShellLinkA and IPersistFile::Load; loaded is false when the file
// cannot be read as a link.
ShortcutInfo ReadShortcut(const std::string& linkPath);

// The configuration server's class key below HKEY_LOCAL_MACHINE.
std::string ServerClassKey();
constexpr char SettingsProgId[] = "Tessaro.Ostrane.4.26.Settings";

// Output of C:\windows\syswow64\reg.exe with these arguments ("query ...").
std::string RegExe(const std::string& arguments);
// The default value of a key below HKEY_LOCAL_MACHINE, as reg.exe shows it;
// empty when the key or the value is missing.
std::string RegExeDefault(const std::string& keyBelowHklm);
bool MachineKeyExists(const std::string& keyBelowHklm);
// Creates the key when missing and leaves it readable only, by everyone: a
// registry write into it fails with access denied (Wine checks key access
// lists too).
void MakeMachineKeyReadOnly(const std::string& keyBelowHklm);
// Deletes a key below HKEY_LOCAL_MACHINE with its subkeys; absent is fine.
void DeleteMachineTree(const std::string& keyBelowHklm);

// Removes everything an installation into installDir as site may have
// registered: its service (through the SCM), the server's class key, the
// association of ".osf" and the installer's ProgID, the start-menu folder,
// the administrative-tools link and the site's Uninstall entry.
void RemoveSiteRegistrations(const std::string& installDir, const std::string& site);
