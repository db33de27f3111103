/*
 * Gives a test a directory of its own, empty at the start and removed when the object ends.
 */
#include "ScratchFiles.h"

#include "rudaz/PathMatching.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

ScratchFiles::ScratchFiles(const std::string& name) : m_directory("C:\\Ostrane reboot tests\\" + name)
{
    // Files left by a run that was cut short go first. CreateDirectoryA makes one level at a time,
    // so the parent comes before the child.
    RemoveTree(m_directory);
    CreateDirectoryA("C:\\Ostrane reboot tests", nullptr);
    CreateDirectoryA(m_directory.c_str(), nullptr);
}

ScratchFiles::~ScratchFiles()
{
    RemoveTree(m_directory);
    // Fails harmlessly while another directory is still in the parent.
    RemoveDirectoryA("C:\\Ostrane reboot tests");
}

std::string ScratchFiles::Create(const std::string& fileName) const
{
    std::string path = m_directory + "\\" + fileName;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
    return path;
}

std::string ExistingShortPath(const std::string& path)
{
    const std::string shortPath = ShortPathOf(path);
    EXPECT_FALSE(shortPath.empty()) << path;
    return shortPath;
}
