#include "ScratchFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

ScratchFiles::ScratchFiles(const std::string& name) : m_directory("C:\\Ostrane reboot tests\\" + name)
{
    Clean();
    CreateDirectoryA("C:\\Ostrane reboot tests", nullptr);
    CreateDirectoryA(m_directory.c_str(), nullptr);
}

ScratchFiles::~ScratchFiles()
{
    Clean();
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

void ScratchFiles::Clean() const
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((m_directory + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileA((m_directory + "\\" + found.cFileName).c_str());
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(m_directory.c_str());
}

std::string ShortPathOf(const std::string& path)
{
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    EXPECT_TRUE(length > 0 && length < MAX_PATH) << path;
    return std::string(buffer, length);
}
