// The constants that make this installer the installer of one product: its
// names, its version, the stem of its site names and the files of the package
// the installer refers to by name.
#pragma once

inline constexpr char ProductName[] = "Tessaro Ostrane";
inline constexpr char ProductVersion[] = "4.26";
// The default site is named exactly this; named sites are this, "-" and a name.
inline constexpr char BaseSiteName[] = "Ostrane";
// Start-menu folder and uninstall display name: the prefix and the site name.
inline constexpr char MakerPrefix[] = "Tessaro ";
// Under HKEY_LOCAL_MACHINE; one subkey per installed site, named like the site.
inline constexpr char UninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

inline constexpr char MainExeName[] = "Ostrane.exe";
inline constexpr char UninstallerName[] = "uninst.exe";
inline constexpr char ControlPanelName[] = "ostrctrl.exe";
inline constexpr char SettingsToolName[] = "ostrstgs.exe";
inline constexpr char ConfigServerName[] = "OstraneCfgManip.dll";
// The longest file name the package carries: the paths of a site are checked
// against the limits of Windows with it before anything is written.
inline constexpr char LongestPackageFileName[] = "SftpPluginSample.cpp";
// The administrators-only folder in the temporary directory that an
// uninstaller runs from outside its site ("Tessaro Uninstall", else with
// four digits added).
inline constexpr char UninstallerFolderName[] = "Tessaro Uninstall";

// Shown in the usage text.
inline constexpr char ProductWebAddress[] = "https://www.tessaro.example/ostrane/";

// Under HKEY_LOCAL_MACHINE: the maker's key, which the installer makes sure
// of and never removes.
inline constexpr char MakerKey[] = "SOFTWARE\\Tessaro";
// Published in the Uninstall entry, for the list of installed programs.
inline constexpr char PublisherName[] = "Tessaro";
