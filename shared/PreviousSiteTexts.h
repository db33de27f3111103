// The texts of keeping a replaced site aside and of giving it back: the
// warning when it cannot be kept, the rollback lines of its restoration and
// the lines about its service after the upgrade. Scripts read them.
#pragma once

#include <string>

namespace PreviousSiteText {
std::string NotKept(const std::string& site, const std::string& version, const std::string& reason);
std::string FolderTaken(const std::string& folder);
// A record whose holding folder is none that a run gives: nothing is swept.
std::string NoHoldingFolder(const std::string& recorded);

std::string Restoring(const std::string& site, const std::string& version);
std::string RestoringDirectory(const std::string& consolePath);
std::string RestoringFile(const std::string& consolePath);
std::string RestoringKey(const std::string& consoleKey);
std::string RegisteringService(const std::string& consolePath);
std::string RegisteringServer(const std::string& consolePath);
std::string StartingService(const std::string& name);
// "Rollback: error restoring <what>: <reason>".
std::string RestoreFailed(const std::string& consoleWhat, const std::string& consoleReason);

std::string ServiceStartedAgain(const std::string& name);
std::string ServiceNotStarted(const std::string& name, const std::string& consoleReason);

const char* const Caption = "Previous installation not kept";
const char* const Question = "\nDo you want to continue with the installation anyway?";
const char* const CancelReason = "previous installation not kept";
}  // namespace PreviousSiteText
