#include "shared/PreviousSiteTexts.h"

namespace PreviousSiteText {

std::string NotKept(const std::string& site, const std::string& version, const std::string& reason)
{
    return "The existing " + site + " " + version + " installation cannot be kept aside (" + reason +
           "): if this installation fails, it will not be restored";
}

std::string NoHoldingFolder(const std::string& recorded)
{
    return "The record of the kept site names '" + recorded +
           "' as its holding folder, which is not one (a folder ~<name>.kept in the root of a volume): nothing is "
           "deleted from it";
}

std::string FolderTaken(const std::string& folder)
{
    return folder + " and " + folder + ".2 to .10 already exist";
}

std::string Restoring(const std::string& site, const std::string& version)
{
    return "Rollback: restoring the previous installation of " + site + " " + version;
}

std::string RestoringDirectory(const std::string& consolePath) { return "Rollback: restoring directory " + consolePath; }

std::string RestoringFile(const std::string& consolePath) { return "Rollback: restoring file " + consolePath; }

std::string RestoringKey(const std::string& consoleKey) { return "Rollback: restoring registry key " + consoleKey; }

std::string RegisteringService(const std::string& consolePath)
{
    return "Rollback: registering the previous service " + consolePath;
}

std::string RegisteringServer(const std::string& consolePath)
{
    return "Rollback: registering the previous server " + consolePath;
}

std::string StartingService(const std::string& name) { return "Rollback: starting service " + name + " again"; }

std::string RestoreFailed(const std::string& consoleWhat, const std::string& consoleReason)
{
    return "Rollback: error restoring " + consoleWhat + ": " + consoleReason;
}

std::string ServiceStartedAgain(const std::string& name)
{
    return "Service " + name + " was running before the upgrade and has been started again";
}

std::string ServiceNotStarted(const std::string& name, const std::string& consoleReason)
{
    return "Warning: service " + name + " was running before the upgrade and cannot be started again: " +
           consoleReason;
}

}  // namespace PreviousSiteText
