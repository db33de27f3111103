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

// A REG_SZ value, the key created when missing; fails the test when it
// cannot be written.
void SetRegistryString(HKEY root, const std::string& path, const char* name, const std::string& text);
// A REG_SZ or REG_EXPAND_SZ value as stored; empty when the key or the value
// is missing.
std::string ReadRegistryString(HKEY root, const std::string& path, const char* name);

// Gives the key an access list of one or two entries for Everyone: a
// denial first (when `denied` is not 0), then a grant.
void SetEveryoneAccess(HKEY root, const std::string& path, DWORD granted, DWORD denied);
// A real registry fault: the key (created when missing, with a subkey so
// that it cannot be deleted either) gets an access list that denies everyone
// writing values and creating subkeys. UnlockRegistryKey gives it an empty
// (allow-all) list again; its owner may always do that.
void LockRegistryKey(HKEY root, const std::string& path);
void UnlockRegistryKey(HKEY root, const std::string& path);
