// The integrity record of an installer file and the bytes it covers. The
// build writes the record (the host packer's "stamp") and the installer
// checks it before it changes anything, so both compile this one portable
// file: the rule that decides which bytes count lives in one place.
//
// The record is the 24-byte "BINARY" resource 140: a 16-byte tag, the
// length of the file it was written for (little-endian 32 bits) and the
// CRC-32 (zlib's) of that file's bytes, where the bytes that a signature
// changes or that hold the record count as zeros: the optional header's
// CheckSum, the security directory entry and the record itself. The
// certificate table a signature appends lies beyond the recorded length.
// A CRC finds damage; an altered file on purpose is the signature's matter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Integrity {

constexpr uint16_t RecordResourceId = 140;
constexpr std::size_t RecordSize = 24;
constexpr std::size_t TagSize = 16;
// What the build puts in before the file is stamped: the tag, length 0.
extern const char RecordTag[TagSize + 1];

struct Record {
    uint32_t coveredLength = 0;  // 0: never stamped
    uint32_t crc = 0;
};

struct ExcludedRange {
    uint64_t offset;
    uint32_t size;
};

// Where the record and the excluded bytes are in one file.
struct Layout {
    uint64_t recordOffset = 0;
    std::vector<ExcludedRange> excluded;  // CheckSum, security entry, record
    // Where the bytes covered end: the certificate table's offset in a
    // signed file, the file's size in any other.
    uint64_t coveredEnd = 0;
    bool hasCertificateTable = false;
};

// Reads `size` bytes at `offset` of the file; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, void* into, std::size_t size)>;

// The layout of a PE file of `fileSize` bytes, from its headers and its
// resource directory. False, with `why` set, when the file is no PE image
// this code understands or holds no record resource of the right size.
bool FindLayout(const ReadAt& read, uint64_t fileSize, Layout& layout, std::string& why);

// The record's bytes: the tag, then the length and the CRC. ParseRecord is
// false when the tag differs.
bool ParseRecord(const uint8_t* bytes, Record& record);
void ComposeRecord(const Record& record, uint8_t* bytes);

// Sets to zero the bytes of block [offset, offset + size) that `layout`
// excludes, so that a CRC over the blocks in order is the covered CRC.
void BlankExcluded(const Layout& layout, uint64_t offset, uint8_t* block, std::size_t size);

// The covered CRC continued over one block (already blanked); starts from 0.
uint32_t ContinueCrc(uint32_t crc, const uint8_t* block, std::size_t size);

}  // namespace Integrity
