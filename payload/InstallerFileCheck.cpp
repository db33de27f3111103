#include "payload/InstallerFileCheck.h"

#include "ZeDezOva/WinErrorText.h"
#include "payload/IntegrityLayout.h"
#include "payload/ResourceIds.h"
#include "rudaz/Handles.h"

#include <windows.h>

#include <algorithm>
#include <memory>

static_assert(Integrity::RecordResourceId == IDR_INTEGRITY, "the record is the resource the script holds");

namespace {

// The check runs while the decoder's dictionary is already allocated, so
// its buffer adds to the run's peak memory: 64 KiB reads as fast as 1 MiB
// under Wine (the cost per read vanishes beside the CRC, and the block stays
// in the processor's cache) and keeps the peak below the peer's.
constexpr DWORD BlockSize = 64 * 1024;

InstallerFileCheck Unreadable(const char* operation, DWORD error)
{
    return {InstallerFileVerdict::Unreadable, FailedCallText(operation, error)};
}

bool Seek(HANDLE file, uint64_t offset)
{
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(NO_ERROR);
    return SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

bool ReadAtOffset(HANDLE file, uint64_t offset, void* into, std::size_t size)
{
    DWORD read = 0;
    return Seek(file, offset) && ReadFile(file, into, static_cast<DWORD>(size), &read, nullptr) && read == size;
}

}  // namespace

InstallerFileCheck CheckInstallerFile(const std::string& path)
{
    // The loader holds the running program's file open for reading and
    // executing; sharing both lets this handle stand beside it.
    RIDez::UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return Unreadable("CreateFileA()", GetLastError());
    return CheckOpenInstallerFile(file.get());
}

InstallerFileCheck CheckOpenInstallerFile(HANDLE file)
{
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file, &sizeHigh);
    if (sizeLow == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return Unreadable("GetFileSize()", GetLastError());
    const uint64_t fileSize = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;

    Integrity::Layout layout;
    std::string why;
    auto read = [&](uint64_t offset, void* into, std::size_t size) {
        return ReadAtOffset(file, offset, into, size);
    };
    if (!Integrity::FindLayout(read, fileSize, layout, why))
        return {InstallerFileVerdict::NoRecord, why};
    uint8_t recordBytes[Integrity::RecordSize];
    Integrity::Record record;
    if (!read(layout.recordOffset, recordBytes, sizeof recordBytes) || !Integrity::ParseRecord(recordBytes, record) ||
        record.coveredLength == 0)
        return {InstallerFileVerdict::NoRecord, "no integrity record"};
    if (record.coveredLength != layout.coveredEnd)
        return {InstallerFileVerdict::Damaged, ""};

    if (!Seek(file, 0))
        return Unreadable("SetFilePointer()", GetLastError());
    std::unique_ptr<uint8_t[]> block(new uint8_t[BlockSize]);
    uint32_t crc = 0;
    for (uint64_t offset = 0; offset < layout.coveredEnd;) {
        const DWORD wanted = static_cast<DWORD>(std::min<uint64_t>(BlockSize, layout.coveredEnd - offset));
        DWORD got = 0;
        if (!ReadFile(file, block.get(), wanted, &got, nullptr))
            return Unreadable("ReadFile()", GetLastError());
        if (got != wanted)
            return Unreadable("ReadFile()", ERROR_HANDLE_EOF);
        Integrity::BlankExcluded(layout, offset, block.get(), got);
        crc = Integrity::ContinueCrc(crc, block.get(), got);
        offset += got;
    }
    if (crc != record.crc)
        return {InstallerFileVerdict::Damaged, ""};
    return {InstallerFileVerdict::Intact, ""};
}
