/*
 * Provides scratch directories, whose path joins the temporary folder, a name and the process id
 * and is cleared before creation, and repeatable test data.
 */
#include "tests/unit/payload/PayloadTestSupport.h"

#include <gtest/gtest.h>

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

// The same size and seed give the same bytes: unsigned arithmetic wraps, and the remainder of 40
// keeps values between 'A' (65) and 'h' (104).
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
