// Running a program as an older (or newer) Windows: Wine answers
// GetVersionExA per program file name from
// HKCU\Software\Wine\AppDefaults\<name>\Version, so a copy under a name of
// its own gets a version of its own. The copy and its key are removed before
// and after use, so no run depends on an earlier one.
#pragma once

#include "tests/support/TestProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace wine_version {

inline std::string OwnProgramPath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

inline std::string AppDefaultsKey(const std::string& fileName)
{
    return "Software\\Wine\\AppDefaults\\" + fileName;
}

// A copy of a program beside it, set to one Windows version while it lives.
class VersionedCopy {
public:
    VersionedCopy(const std::string& program, const std::string& version)
    {
        std::string::size_type slash = program.find_last_of('\\');
        std::string dir = program.substr(0, slash + 1);
        std::string name = program.substr(slash + 1);
        m_fileName = name.substr(0, name.size() - 4) + "-as-" + version + ".exe";
        m_path = dir + m_fileName;
        Remove();
        EXPECT_TRUE(CopyFileA(program.c_str(), m_path.c_str(), FALSE)) << m_path;
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, AppDefaultsKey(m_fileName).c_str(), 0,
                                                 nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        if (key != nullptr) {
            RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                           static_cast<DWORD>(version.size() + 1));
            RegCloseKey(key);
        }
    }
    VersionedCopy(const VersionedCopy&) = delete;
    VersionedCopy& operator=(const VersionedCopy&) = delete;
    ~VersionedCopy() { Remove(); }

    const std::string& Path() const { return m_path; }

private:
    void Remove()
    {
        DeleteFileA(m_path.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, AppDefaultsKey(m_fileName).c_str());
    }

    std::string m_fileName;
    std::string m_path;
};

// Runs the tests matching filter in a copy of this test program set to
// version; they must all run and pass there (none skipped).
inline void ExpectTestsPassAs(const std::string& version, const std::string& filter)
{
    VersionedCopy copy(OwnProgramPath(), version);
    ProcessOutput run = RunCapture(Quoted(copy.Path()) + " --gtest_filter=" + filter);
    EXPECT_EQ(0u, run.exitCode) << version << ":\n" << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("[  PASSED  ]")) << version << ":\n" << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("[  PASSED  ] 0 tests")) << version << ": nothing ran";
    EXPECT_EQ(std::string::npos, run.out.find("[  SKIPPED ]")) << version << ":\n" << run.out;
}

}  // namespace wine_version
