// Files with long names in a directory of their own on C:, so that each has
// a short (8.3) name that differs from its long one; removed before and
// after each test.
#pragma once

#include <string>

class ScratchFiles {
public:
    explicit ScratchFiles(const std::string& name);
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    // Creates the file and returns its long path.
    std::string Create(const std::string& fileName) const;
    const std::string& Directory() const { return m_directory; }

private:
    std::string m_directory;
};

// The short form of an existing path; fails the test when there is none.
std::string ExistingShortPath(const std::string& path);
