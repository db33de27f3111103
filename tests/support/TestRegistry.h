// Registry helpers for tests that create keys outside a scratch key of their
// own (the machine's Uninstall key, the maker's key): raw Win32 calls, so
// that they do not lean on the wrapper under test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Removes a key with all its subkeys; a missing key is fine.
void DeleteRegistryTree(HKEY root, const std::string& path);
bool RegistryKeyExists(HKEY root, const std::string& path);
// Names of the subkeys, in enumeration order; empty for a missing key.
std::vector<std::string> RegistrySubkeys(HKEY root, const std::string& path);

// Gives the key an access list of one or two entries for Everyone: a
// denial first (when `denied` is not 0), then a grant.
void SetEveryoneAccess(HKEY root, const std::string& path, DWORD granted, DWORD denied);
// A real registry fault: the key (created when missing, with a subkey so
// that it cannot be deleted either) gets an access list that denies everyone
// writing values and creating subkeys. UnlockRegistryKey gives it an empty
// (allow-all) list again; its owner may always do that.
void LockRegistryKey(HKEY root, const std::string& path);
void UnlockRegistryKey(HKEY root, const std::string& path);
