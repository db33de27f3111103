/*
 * Supplies compressed bytes to a decoder through one window, m_next to m_end, whether they lie in
 * memory or come from a file. A memory source has its whole span as the window from the start,
 * while a file source refills its window block by block when Available finds it used up.
 * OpenResourceBody chooses between them: it translates the resource's address into a file offset,
 * compares the start of the file's bytes with the image, and falls back to memory when any step
 * fails. Callers alternate Available and Consume.
 */
#include "payload/CompressedInput.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"

#include <algorithm>
#include <cstring>

namespace {

// Large enough that the reads cost nothing beside the decoding, small
// enough to stay far below the dictionary in memory.
constexpr std::size_t BlockSize = 256 * 1024;

// The file offset at which the image's bytes at `rva` are stored, from the
// section table; 0 when no section stores them whole.
DWORD FileOffsetOfRva(HMODULE module, DWORD rva, std::size_t size)
{
    // A module handle is the address at which the image is mapped, so the headers can be read
    // straight from it.
    auto base = reinterpret_cast<const BYTE*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return 0;
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return 0;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (rva < section->VirtualAddress)
            continue;
        DWORD within = rva - section->VirtualAddress;
        // The first test keeps the subtraction in the second from wrapping. With a section at
        // 0x5000 storing 0x3000 bytes from file offset 0x2400, rva 0x5120 lies 0x120 within and
        // yields 0x2520, provided size is at most 0x2EE0.
        if (within < section->SizeOfRawData && size <= section->SizeOfRawData - within)
            return section->PointerToRawData + within;
    }
    return 0;
}

// ReadFile also succeeds when the file ends early, so the count has to be compared too.
bool ReadExactly(HANDLE file, BYTE* into, DWORD count)
{
    DWORD read = 0;
    return ReadFile(file, into, count, &read, nullptr) && read == count;
}

}  // namespace

// With m_unread at 0, Available never tries to refill from the file this object lacks.
CompressedInput::CompressedInput(const BYTE* bytes, std::size_t size)
    : m_next(bytes), m_end(bytes + size), m_unread(0)
{
}

// The file must already be positioned at the start of the range, because reading goes on from its
// current position. The empty window makes the first Available read a block.
CompressedInput::CompressedInput(RIDez::UniqueFile file, std::size_t size)
    : m_file(std::move(file)), m_block(new BYTE[BlockSize]), m_next(nullptr), m_end(nullptr), m_unread(size)
{
}

// Refills only once the window is empty, because ReadBlock overwrites the block that earlier
// pointers refer to.
const BYTE* CompressedInput::Available(std::size_t& count)
{
    if (m_next == m_end && m_unread != 0)
        ReadBlock();
    count = static_cast<std::size_t>(m_end - m_next);
    return m_next;
}

// count must not exceed what Available last reported; nothing is read here.
void CompressedInput::Consume(std::size_t count) { m_next += count; }

void CompressedInput::ReadBlock()
{
    // Stops at the end of the range even if the file goes on: 600,000 bytes are read as 262,144,
    // 262,144 and 75,712.
    DWORD wanted = static_cast<DWORD>(std::min(m_unread, BlockSize));
    DWORD read = 0;
    if (!ReadFile(m_file.get(), m_block.get(), wanted, &read, nullptr))
        throw InstallError(FailedCallText("ReadFile()", GetLastError()));
    // A short read is a success to ReadFile and sets no error of its own, so the end-of-file code
    // is given explicitly.
    if (read != wanted)
        throw InstallError(FailedCallText("ReadFile()", ERROR_HANDLE_EOF));
    m_next = m_block.get();
    m_end = m_next + read;
    m_unread -= read;
}

std::unique_ptr<CompressedInput> OpenResourceBody(HMODULE module, const BYTE* data, std::size_t size,
                                                  std::size_t headerSize)
{
    // The caller must ensure that headerSize is not larger than size, or the subtraction wraps.
    const BYTE* body = data + headerSize;
    std::size_t bodySize = size - headerSize;
    auto inPlace = [&] { return std::unique_ptr<CompressedInput>(new CompressedInput(body, bodySize)); };

    DWORD rva = static_cast<DWORD>(body - reinterpret_cast<const BYTE*>(module));
    DWORD offset = FileOffsetOfRva(module, rva, bodySize);
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off.
    if (offset == 0 || length == 0 || length >= MAX_PATH)
        return inPlace();
    RIDez::UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file || SetFilePointer(file.get(), static_cast<LONG>(offset), nullptr, FILE_BEGIN) != offset)
        return inPlace();
    // A program file that is not what the loader mapped (packed, replaced
    // since) is not read: one page of the image decides.
    BYTE probe[4096];
    DWORD probeSize = static_cast<DWORD>(std::min(bodySize, sizeof probe));
    // The comparison has moved the file position, so it is set back to the body's first byte
    // before the file is handed over.
    if (!ReadExactly(file.get(), probe, probeSize) || std::memcmp(probe, body, probeSize) != 0 ||
        SetFilePointer(file.get(), static_cast<LONG>(offset), nullptr, FILE_BEGIN) != offset)
        return inPlace();
    return std::unique_ptr<CompressedInput>(new CompressedInput(std::move(file), bodySize));
}
