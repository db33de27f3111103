// A stand-in for the Windows Uninstall key below HKLM\SOFTWARE\OstraneTests,
// removed with everything in it before and after, so that the listing can be
// shown entries the machine's real list of installed programs never holds.
#pragma once

#include <windows.h>

#include <string>

class ScratchUninstallKey {
public:
    explicit ScratchUninstallKey(const std::string& name);
    ~ScratchUninstallKey();
    ScratchUninstallKey(const ScratchUninstallKey&) = delete;
    ScratchUninstallKey& operator=(const ScratchUninstallKey&) = delete;

    // Below HKEY_LOCAL_MACHINE; what the functions take in place of the real key.
    const std::string& Path() const { return m_path; }

    // Creates <Path>\<site> and writes one value into it.
    void Put(const std::string& site, const std::string& valueName, const std::string& text,
             DWORD type = REG_SZ) const;
    void PutDword(const std::string& site, const std::string& valueName, DWORD value) const;

private:
    std::string m_root;
    std::string m_path;
};
