// Calling a COM server DLL's self-registration entry point by name, inside an
// OLE initialisation of the calling thread.
#pragma once

#include <string>

// Loads the DLL and calls entryName (no arguments; its HRESULT is not
// judged). Throws InstallError "LoadLibraryA() failed: ..." or
// "GetProcAddress() failed: ..." with the Windows error text.
void CallServerEntry(const std::string& dllPath, const char* entryName);
