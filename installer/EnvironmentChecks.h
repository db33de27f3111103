// The checks the installer makes before it changes anything: administrator
// rights and a Windows that is NT 4.0 or later. The group-membership test
// behind the first also serves the product registry key step, which asks it
// about Power Users to choose its advice.
#pragma once

#include <windows.h>

constexpr DWORD AdministratorsRid = DOMAIN_ALIAS_RID_ADMINS;   // 544
constexpr DWORD PowerUsersRid = DOMAIN_ALIAS_RID_POWER_USERS;  // 547

// True when the process token holds the built-in group with that relative id
// (group attributes such as deny-only are not looked at); always true on the
// Windows 95 family. Throws InstallError, or std::bad_alloc when the token
// buffer cannot be allocated.
bool IsGroupMember(DWORD rid);

// IsGroupMember(544), or fallback when the test itself fails.
bool IsAdministrator(bool fallback);

// Ends the run with SilentExit 131 when the user is not an administrator;
// a test that fails lets the installation go on. -force has no effect here.
void CheckAdministrator();

// Below NT 4.0 (or an unknown version): asks in interactive mode, warns with
// -force, otherwise ends the run with SilentExit 130.
void CheckWindowsVersion();
