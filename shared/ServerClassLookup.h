// Whether a COM server DLL is still registered: some class under
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID names it as its in-process
// server. The installer does not know which classes a server registers for
// itself, so it asks the other way round, only when it has to tell whether
// a removal got as far as unregistering it.
#pragma once

#include <string>

// Compared ignoring case; false when the classes cannot be read.
bool IsServerRegistered(const std::string& dllPath);
