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
// Windows 95 family. Throws InstallError, or the out-of-memory exception when
// the token buffer cannot be allocated.
bool IsGroupMember(DWORD rid);

// The advapi32 entry points behind IsGroupMember, all taken by name from the
// library each time the test runs.
struct TokenGroupApi {
    BOOL(WINAPI* allocateAndInitializeSid)(PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD, DWORD, DWORD,
                                           DWORD, DWORD, DWORD, DWORD, PSID*);
    BOOL(WINAPI* isValidSid)(PSID);
    PVOID(WINAPI* freeSid)(PSID);
    BOOL(WINAPI* openProcessToken)(HANDLE, DWORD, PHANDLE);
    BOOL(WINAPI* getTokenInformation)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
    BOOL(WINAPI* equalSid)(PSID, PSID);
};
// Called with the looked-up entry points before they are used; null in the
// product. Lets a test stand in for a token query that Wine never fails.
using TokenGroupApiHook = void (*)(TokenGroupApi&);
extern TokenGroupApiHook g_tokenGroupApiHook;

// IsGroupMember(544), or fallback when the test itself fails.
bool IsAdministrator(bool fallback);

// Ends the run with SilentExit 131 when the user is not an administrator;
// a test that fails lets the installation go on. -force has no effect here.
void CheckAdministrator();

// Below NT 4.0 (or an unknown version): asks in interactive mode, warns with
// -force, otherwise ends the run with SilentExit 130.
void CheckWindowsVersion();
