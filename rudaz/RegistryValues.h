// Registry reads and writes for the installation steps: throwing-mode key
// objects whose RIDez::RegException becomes an InstallError with the same
// text, so a step reports a registry failure like any other failure.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The string, with REG_EXPAND_SZ values expanded.
std::string ReadRegString(HKEY root, const std::string& subkeyPath, const std::string& valueName);
// True when the key was newly created.
bool WriteRegString(HKEY root, const std::string& subkeyPath, const std::string& valueName,
                    const std::string& text, bool expand);
// REG_DWORD; true when the key was newly created.
bool WriteRegDword(HKEY root, const std::string& subkeyPath, const std::string& valueName, DWORD value);
std::vector<std::string> ReadRegMultiString(HKEY root, const std::string& subkeyPath,
                                            const std::string& valueName);
// True when the key was newly created.
bool WriteRegMultiString(HKEY root, const std::string& subkeyPath, const std::string& valueName,
                         const std::vector<std::string>& list);
