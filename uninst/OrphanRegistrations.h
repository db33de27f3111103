// A site whose directory was deleted by hand leaves its service and its
// server's class registered, and its programs are no longer there to
// unregister themselves. What still names those programs is removed
// directly: the services whose program is the site's main executable,
// through the Service Control Manager, and the classes whose InprocServer32
// is the site's server DLL.
#pragma once

#include <string>
#include <vector>

struct DirectRemoval {
    std::vector<std::string> removed;  // service names, or class keys
    std::string failure;               // why one could not go; empty when all went
};

// Stops and deletes every Win32 service whose binary path starts with the
// program (quoted or not), compared ignoring case.
DirectRemoval DeleteServicesOfProgram(const std::string& program);

// Deletes the InprocServer32 key and then the class key (not recursively) of
// every class below HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID whose
// InprocServer32 default value is dll, compared ignoring case.
DirectRemoval DeleteClassesOfServer(const std::string& dll);

// True when the binary path of a service runs program: the path alone,
// followed by a blank, or in double quotes.
bool BinaryPathRuns(const std::string& binaryPath, const std::string& program);
