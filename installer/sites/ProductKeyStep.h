// The maker's registry key HKEY_LOCAL_MACHINE\SOFTWARE\Tessaro, made sure of
// before anything is installed. A key that already existed on Windows NT gets
// the access list of SOFTWARE, so that whatever an older installation or
// another product left on it does not lock administrators out. Not an install
// action: the key is never removed, by a rollback or by the uninstaller.
#pragma once

#include <windows.h>

// Returns when the key is in place or the user accepted its failure; ends
// the run with SilentExit 106 otherwise. Only an administrator may go on past
// a failure (after a Yes, or with -force).
void CreateProductKey();

// The calls the step makes; the two security calls are looked up by name in
// Advapi32.dll, for an NT 4.0 that may lack them. A test hook may fill in
// stand-ins (entries it leaves null are looked up), for a registry that
// refuses what Wine grants an administrator.
struct ProductKeyApi {
    LONG(WINAPI* createKey)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
    LONG(WINAPI* getKeySecurity)(HKEY, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, LPDWORD);
    LONG(WINAPI* setKeySecurity)(HKEY, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR);
};
using ProductKeyApiHook = void (*)(ProductKeyApi&);
extern ProductKeyApiHook g_productKeyApiHook;  // null in the product
