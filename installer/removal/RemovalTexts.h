// The texts of the removal of an installed site: the progress line and the
// failure texts the failure policy shows. Scripts read them.
#pragma once

#include <windows.h>

#include <string>

namespace RemovalText {
std::string Uninstalling(const std::string& site, const std::string& version);
std::string TemporaryPathFailed(DWORD errorCode);
std::string CopyFailed(const char* reason);
std::string LaunchFailed(const char* reason);
// "Uninstaller failed with error code <n>", and what 12 and 13 mean.
std::string ResultFailed(DWORD result);

const char* const Caption = "Uninstallation failure";
const char* const Question = ".\nDo you want to continue with the installation anyway?";
const char* const CancelReason = "uninstallation failure";
const char* const AbortSuffix = " (use /Force flag to override uninstallation failure); aborting";
}  // namespace RemovalText
