#include "tests/unit/payload/PayloadTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

std::string TempPath()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

}  // namespace

ScratchDirectory::ScratchDirectory(const std::string& name)
    : m_path(TempPath() + "ostrane-" + name + "-" + std::to_string(GetCurrentProcessId()))
{
    RemoveTree(m_path);
    if (!CreateDirectoryA(m_path.c_str(), nullptr))
        ADD_FAILURE() << "CreateDirectoryA(" << m_path << ") failed: " << GetLastError();
}

ScratchDirectory::~ScratchDirectory() { RemoveTree(m_path); }

StdoutCapture::StdoutCapture()
    : m_file(TempPath() + "ostrane-stdout-" + std::to_string(GetCurrentProcessId()) + ".txt")
{
    std::fflush(stdout);
    m_savedFd = _dup(1);
    int fd = _open(m_file.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, 0600);
    _dup2(fd, 1);
    _close(fd);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    _dup2(m_savedFd, 1);
    _close(m_savedFd);
    DeleteFileA(m_file.c_str());
}

std::vector<std::string> StdoutCapture::Lines()
{
    std::fflush(stdout);
    std::ifstream in(m_file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

Packer::Bytes ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Packer::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const Packer::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Packer::Bytes PatternBytes(std::size_t size, unsigned seed)
{
    Packer::Bytes bytes(size);
    unsigned state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>((state >> 16) % 40 + 'A');
    }
    return bytes;
}
