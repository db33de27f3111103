// What the payload tests share: a scratch directory, the captured console
// output of the code under test, and the process-wide settings put back
// after each test.
#pragma once

#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"
#include "tools/packer/PayloadWriter.h"

#include <windows.h>

#include <string>
#include <vector>

// A fresh, empty directory under the temporary folder, removed with its
// files on destruction.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name);
    ~ScratchDirectory();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// Saves g_settings and the uninstall parameter string, and puts them back.
class SettingsRestorer {
public:
    SettingsRestorer() : m_saved(g_settings), m_savedParams(InstallationJournal::UninstallParams()) {}
    ~SettingsRestorer()
    {
        g_settings = m_saved;
        InstallationJournal::StartUninstallParams(m_savedParams);
    }

private:
    InstallSettings m_saved;
    std::string m_savedParams;
};

// Bytes that compress a little but not to nothing.
Packer::Bytes PatternBytes(std::size_t size, unsigned seed);
