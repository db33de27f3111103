// The console lines of a run's registration steps for a site, as every
// scenario that installs for real expects them: the product key, the
// shortcuts, the default site's association, the service, the COM server and
// the uninstaller registration, and their rollback, newest first.
#pragma once

#include <string>
#include <vector>

constexpr char ProductKeyLine[] = "Creating Tessaro registry key";
constexpr char RegisteringUninstallerLine[] = "Registering uninstaller";
constexpr char UnregisteringUninstallerLine[] = "Rollback: unregistering uninstaller";
constexpr char RegisteringAssociationLine[] = "Registering file association for extension '.osf'";
constexpr char AssociationRollbackLine[] = "Rollback: removing previously created file association for extension .osf";

// The links of a site in the order they are made: two in its start-menu
// folder, then the administrative-tools link where Windows has that folder.
std::vector<std::string> SiteLinkPaths(const std::string& site);
std::vector<std::string> CreatingShortcutLines(const std::string& site);
// The rollback of the links (in the order they are made), then of the folder.
std::vector<std::string> ShortcutRollbackLines(const std::string& site);

// Every registration line of a run up to the server's set-up, for a site
// installed in dir; the association only for the default site "Ostrane".
std::vector<std::string> RegistrationLines(const std::string& dir, const std::string& site);
// Their rollback, newest first, down to the start-menu folder.
std::vector<std::string> RegistrationRollbackLines(const std::string& dir, const std::string& site);

// RegistrationLines of a run of the real server, which names the service it
// registered right after the installer's line for it.
std::vector<std::string> RealServerRegistrationLines(const std::string& dir, const std::string& site);
