/*
 * Locates the integrity record inside a PE file and works out which bytes its CRC counts, using
 * nothing but a caller's read callback. FindLayout goes from the DOS header through the PE and
 * optional headers to the section table, then lets ResourceWalk descend the resource directory to
 * the record. The Layout it fills drives the rest: each block goes through BlankExcluded before
 * ContinueCrc, in file order. ParseRecord and ComposeRecord are the two directions of one byte
 * format, so a change to either needs the same change in the other.
 */
#include "payload/IntegrityLayout.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Integrity {

// Exactly TagSize characters; the terminator takes the extra element and is neither compared nor
// written.
const char RecordTag[TagSize + 1] = "Ostrane CRC-32 1";

namespace {

constexpr uint32_t ResourceDirectoryIndex = 2;
constexpr uint32_t SecurityDirectoryIndex = 4;
// The same top bit has two meanings in a directory entry: in the name field it marks a string
// name, in the target field a further directory.
constexpr uint32_t SubdirectoryFlag = 0x80000000u;
const char RecordType[] = "BINARY";

// Byte-wise on ASCII letters: the C library's fold belongs to a locale.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened before its shift, since a promoted byte of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Walks the resource directory, which is addressed by RVAs inside the
// section that holds it.
class ResourceWalk {
public:
    // Keeps references to the callback and the section list, so both must outlive the walk.
    ResourceWalk(const ReadAt& read, const std::vector<Section>& sections, uint32_t rootRva)
        : m_read(read), m_sections(sections), m_root(rootRva)
    {
    }

    // Maps an RVA to a file offset only if all `size` bytes lie in one section's raw data. With a
    // section at RVA 0x5000, raw size 0x200 and raw offset 0x1400, RVA 0x5010 gives 0x1410, while
    // 24 bytes at 0x51F0 fail because only 16 remain.
    bool FileOffset(uint32_t rva, uint32_t size, uint64_t& offset) const
    {
        for (const Section& s : m_sections) {
            if (rva < s.virtualAddress)
                continue;
            uint32_t within = rva - s.virtualAddress;
            // The first test keeps the subtraction from wrapping, and comparing with the remainder
            // avoids a sum that could overflow.
            if (within < s.rawSize && size <= s.rawSize - within) {
                offset = static_cast<uint64_t>(s.rawOffset) + within;
                return true;
            }
        }
        return false;
    }

    // The entry of the directory at `directory` (relative to the root) whose
    // name matches; its OffsetToData field.
    bool Find(uint32_t directory, const char* name, uint16_t id, uint32_t& target) const
    {
        uint8_t header[16];
        if (!ReadRva(m_root + directory, header, sizeof header))
            return false;
        // Named entries and numbered entries are counted separately but stand in one table, so the
        // sum covers both.
        const uint32_t count = static_cast<uint32_t>(U16(header + 12)) + U16(header + 14);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t entry[8];
            if (!ReadRva(m_root + directory + 16 + 8 * i, entry, sizeof entry))
                return false;
            const uint32_t entryName = U32(entry);
            const bool named = (entryName & SubdirectoryFlag) != 0;
            bool match = false;
            if (name == nullptr && id == 0)
                match = true;  // any: the first language
            else if (name != nullptr && named)
                match = NameIs(entryName & ~SubdirectoryFlag, name);
            else if (name == nullptr && !named)
                match = entryName == id;
            if (match) {
                // The flag is left in the target, so the caller can tell a directory from a data
                // entry and must mask it off before descending.
                target = U32(entry + 4);
                return true;
            }
        }
        return false;
    }

    bool ReadRva(uint32_t rva, void* into, uint32_t size) const
    {
        uint64_t offset = 0;
        return FileOffset(rva, size, offset) && m_read(offset, into, size);
    }

private:
    bool NameIs(uint32_t at, const char* name) const
    {
        uint8_t length[2];
        // The stored length counts UTF-16 units and no terminator follows; "BINARY" needs length 6
        // and then 12 bytes of text.
        if (!ReadRva(m_root + at, length, 2) || U16(length) != std::strlen(name))
            return false;
        std::vector<uint8_t> text(2 * std::strlen(name));
        if (!ReadRva(m_root + at + 2, text.data(), static_cast<uint32_t>(text.size())))
            return false;
        for (std::size_t i = 0; i < std::strlen(name); ++i) {
            const uint16_t c = U16(&text[2 * i]);
            // Type names are matched as Windows does: without regard to case.
            if (c >= 128 || AsciiUpper(static_cast<char>(c)) != AsciiUpper(name[i]))
                return false;
        }
        return true;
    }

    const ReadAt& m_read;
    const std::vector<Section>& m_sections;
    uint32_t m_root;
};

}  // namespace

bool FindLayout(const ReadAt& read, uint64_t fileSize, Layout& layout, std::string& why)
{
    layout = Layout();
    uint8_t dos[64];
    if (!read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') {
        why = "no DOS header";
        return false;
    }
    const uint32_t nt = U32(dos + 0x3C);
    // Four signature bytes plus the 20-byte file header, hence the section count at 6 and the
    // optional header's size at 20.
    uint8_t fileHeader[24];
    if (!read(nt, fileHeader, sizeof fileHeader) || std::memcmp(fileHeader, "PE\0\0", 4) != 0) {
        why = "no PE header";
        return false;
    }
    const uint16_t sectionCount = U16(fileHeader + 6);
    const uint16_t optionalSize = U16(fileHeader + 20);
    const uint64_t optional = static_cast<uint64_t>(nt) + 24;
    std::vector<uint8_t> header(optionalSize);
    if (optionalSize < 2 || !read(optional, header.data(), header.size())) {
        why = "no optional header";
        return false;
    }
    const uint16_t magic = U16(header.data());
    // The data directories start at 112 in a PE32+ header and at 96 in a PE32 one; their count is
    // the four bytes just before.
    const std::size_t directories = magic == 0x20b ? 112 : 96;
    if ((magic != 0x10b && magic != 0x20b) || optionalSize < directories) {
        why = "an optional header of unknown form";
        return false;
    }
    const uint32_t directoryCount = U32(&header[directories - 4]);
    // Index 4 must exist, so a PE32 header needs at least 96 + 40 = 136 bytes; this also bounds
    // the fixed reads below.
    if (directoryCount <= SecurityDirectoryIndex || optionalSize < directories + 8 * (SecurityDirectoryIndex + 1)) {
        why = "too few data directories";
        return false;
    }
    const std::size_t security = directories + 8 * SecurityDirectoryIndex;
    // Unlike the other directories, this one holds a file offset, not an RVA, so it is used
    // without section mapping.
    const uint32_t certificateOffset = U32(&header[security]);
    const uint32_t certificateSize = U32(&header[security + 4]);
    const uint32_t resourceRva = U32(&header[directories + 8 * ResourceDirectoryIndex]);

    std::vector<Section> sections;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        uint8_t entry[40];
        if (!read(optional + optionalSize + 40u * i, entry, sizeof entry)) {
            why = "a section table cut short";
            return false;
        }
        sections.push_back({U32(entry + 12), U32(entry + 16), U32(entry + 20)});
    }

    ResourceWalk walk(read, sections, resourceRva);
    uint32_t types = 0, names = 0, data = 0;
    uint8_t dataEntry[16];
    // Three levels in order: type, resource id, language. The first two must lead to directories
    // and the third to a data entry.
    if (resourceRva == 0 || !walk.Find(0, RecordType, 0, types) || !(types & SubdirectoryFlag) ||
        !walk.Find(types & ~SubdirectoryFlag, nullptr, RecordResourceId, names) || !(names & SubdirectoryFlag) ||
        !walk.Find(names & ~SubdirectoryFlag, nullptr, 0, data) || (data & SubdirectoryFlag) ||
        !walk.ReadRva(resourceRva + data, dataEntry, sizeof dataEntry)) {
        why = "no integrity record";
        return false;
    }
    // The data entry gives the record's address as an image RVA, not relative to the resource root
    // as the directory offsets are.
    if (U32(dataEntry + 4) != RecordSize || !walk.FileOffset(U32(dataEntry), RecordSize, layout.recordOffset)) {
        why = "an integrity record of the wrong size";
        return false;
    }

    layout.hasCertificateTable = certificateSize != 0;
    layout.coveredEnd = layout.hasCertificateTable ? certificateOffset : fileSize;
    // The record itself must also end within the covered bytes, so one lying in or past the
    // certificate table is refused here too.
    if (layout.coveredEnd > fileSize || layout.recordOffset + RecordSize > layout.coveredEnd) {
        why = "a certificate table outside the file";
        return false;
    }
    // CheckSum is at offset 64 in both header forms, so it needs no case of its own.
    layout.excluded = {{optional + 64, 4}, {optional + security, 8}, {layout.recordOffset, RecordSize}};
    std::sort(layout.excluded.begin(), layout.excluded.end(),
              [](const ExcludedRange& a, const ExcludedRange& b) { return a.offset < b.offset; });
    return true;
}

bool ParseRecord(const uint8_t* bytes, Record& record)
{
    // Only the tag is judged: a record with length 0 still parses, and the caller has to test for
    // it.
    if (std::memcmp(bytes, RecordTag, TagSize) != 0)
        return false;
    record.coveredLength = U32(bytes + TagSize);
    record.crc = U32(bytes + TagSize + 4);
    return true;
}

// `bytes` must have room for RecordSize bytes.
void ComposeRecord(const Record& record, uint8_t* bytes)
{
    std::memcpy(bytes, RecordTag, TagSize);
    PutU32(bytes + TagSize, record.coveredLength);
    PutU32(bytes + TagSize + 4, record.crc);
}

void BlankExcluded(const Layout& layout, uint64_t offset, uint8_t* block, std::size_t size)
{
    for (const ExcludedRange& range : layout.excluded) {
        // Clips the range to this block, as a range may straddle two. For a 24-byte range at 65530
        // and a block at 65536, begin is 65536 and end 65554: 18 bytes are cleared here, the first
        // 6 with the block before.
        const uint64_t begin = std::max(range.offset, offset);
        const uint64_t end = std::min(range.offset + range.size, offset + size);
        if (begin < end)
            std::memset(block + (begin - offset), 0, static_cast<std::size_t>(end - begin));
    }
}

uint32_t ContinueCrc(uint32_t crc, const uint8_t* block, std::size_t size)
{
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        const uInt part = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        // zlib's crc32 takes its own earlier result as the running value, so the block sizes
        // chosen do not affect the final CRC.
        crc = static_cast<uint32_t>(crc32(crc, block, part));
        block += part;
        size -= part;
    }
    return crc;
}

}  // namespace Integrity
