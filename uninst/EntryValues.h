// Where the uninstaller finds what to do: the Uninstall entry of a product
// (its own site, or a sibling product that shares resources with it).
#pragma once

#include <string>

// "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<name>".
std::string EntryKeyText(const std::string& productName);
// The entry's value (expanded); false when it cannot be read.
bool ReadEntryValue(const std::string& productName, const char* valueName, std::string& text);
// False only when the entry's key is certainly absent (not when it cannot be
// read for another reason).
bool EntryExists(const std::string& productName);
