// The install action that registers the package's COM server: it loads the
// DLL and calls its own "DllRegisterServer"; on rollback, its
// "DllUnregisterServer".
#pragma once

#include "actions/InstallAction.h"

#include <windows.h>

#include <string>

// Contract: the constructor writes "Registering server <path>" and calls the
// registration entry point. Only a DLL that cannot be loaded or an entry
// point that cannot be found is a failure (the entry point's own result is
// the server's business); it goes through the server failure policy (exit
// code 111) and leaves the action not done. Once called, "-unregSvr=" is
// appended. Undo calls the removal entry point and reports its failure
// without throwing.
class ServerRegistrationAction final : public InstallAction {
public:
    explicit ServerRegistrationAction(const std::string& dllPath);
    ~ServerRegistrationAction();

    bool Done() const { return m_done; }

private:
    void Undo() noexcept;

    std::string m_dllPath;
    bool m_done = false;
};

// Loads the DLL and calls the named entry point (no arguments) inside an OLE
// initialisation; OLE is uninitialised and the DLL freed on every path.
// Returns the entry point's HRESULT, which only the uninstaller looks at (a
// server that leaves another site's class alone answers S_FALSE). Throws
// InstallError "LoadLibraryA() failed: ..." or "GetProcAddress() failed: ..."
// with the Windows error text.
HRESULT CallServerEntry(const std::string& dllPath, const char* entryName);
