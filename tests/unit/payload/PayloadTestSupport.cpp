#include "tests/unit/payload/PayloadTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>

namespace {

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
