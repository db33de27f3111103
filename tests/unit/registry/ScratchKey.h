// A key of its own below HKCU\Software\OstraneTests for each test, removed
// with everything in it before and after, so that no test sees what an
// earlier run or another test left behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class ScratchKey {
public:
    explicit ScratchKey(const std::string& name);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // "Software\OstraneTests\<name>", below HKEY_CURRENT_USER.
    const std::string& Path() const { return m_path; }
    // "HKEY_CURRENT_USER\Software\OstraneTests\<name>".
    std::string Text() const { return "HKEY_CURRENT_USER\\" + m_path; }
    std::string Sub(const std::string& relative) const { return m_path + "\\" + relative; }

    // Raw access that bypasses the wrapper under test.
    void CreateSubkey(const std::string& relative) const;
    void PutRaw(const std::string& valueName, DWORD type, const std::string& bytes,
                const std::string& relative = std::string()) const;
    bool Exists(const std::string& relative = std::string()) const;
    bool HasValue(const std::string& valueName, const std::string& relative = std::string()) const;
    // Type and bytes of a value, as stored.
    std::pair<DWORD, std::string> GetRaw(const std::string& valueName, const std::string& relative = std::string()) const;

private:
    std::string m_path;
};

