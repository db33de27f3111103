#include "tests/unit/imports/PeImports.h"

#include <windows.h>

#include <cstring>

namespace {

// Bounds-checked reads from the file image; a truncated or damaged table is
// a format error, never a read past the end.
class Image {
public:
    explicit Image(const std::vector<uint8_t>& bytes) : m_bytes(bytes)
    {
        const auto& dos = At<IMAGE_DOS_HEADER>(0);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE)
            throw PeFormatError("no MZ header");
        const auto& nt = At<IMAGE_NT_HEADERS32>(static_cast<uint32_t>(dos.e_lfanew));
        if (nt.Signature != IMAGE_NT_SIGNATURE)
            throw PeFormatError("no PE signature");
        if (nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            throw PeFormatError("not a 32-bit image");
        m_nt = &nt;
        uint32_t sections = static_cast<uint32_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i)
            m_sections.push_back(At<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER)));
    }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const
    {
        if (static_cast<DWORD>(index) >= m_nt->OptionalHeader.NumberOfRvaAndSizes)
            return m_empty;
        return m_nt->OptionalHeader.DataDirectory[index];
    }
    DWORD ImageBase() const { return m_nt->OptionalHeader.ImageBase; }

    // The file offset of a relative virtual address.
    uint32_t Offset(DWORD rva) const
    {
        for (const IMAGE_SECTION_HEADER& s : m_sections) {
            DWORD size = s.Misc.VirtualSize ? s.Misc.VirtualSize : s.SizeOfRawData;
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size) {
                DWORD inSection = rva - s.VirtualAddress;
                if (inSection >= s.SizeOfRawData)
                    throw PeFormatError("address in a section's uninitialised part");
                return s.PointerToRawData + inSection;
            }
        }
        throw PeFormatError("address outside every section");
    }

    template <typename T>
    const T& At(uint32_t offset) const
    {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T))
            throw PeFormatError("table runs past the end of the file");
        return *reinterpret_cast<const T*>(m_bytes.data() + offset);
    }
    template <typename T>
    const T& AtRva(DWORD rva) const { return At<T>(Offset(rva)); }

    std::string StringAtRva(DWORD rva) const
    {
        uint32_t offset = Offset(rva);
        const void* end = std::memchr(m_bytes.data() + offset, 0, m_bytes.size() - offset);
        if (end == nullptr)
            throw PeFormatError("unterminated name");
        return std::string(reinterpret_cast<const char*>(m_bytes.data() + offset));
    }

private:
    const std::vector<uint8_t>& m_bytes;
    const IMAGE_NT_HEADERS32* m_nt = nullptr;
    std::vector<IMAGE_SECTION_HEADER> m_sections;
    IMAGE_DATA_DIRECTORY m_empty = {};
};

// One lookup table: 32-bit entries up to a zero one, each an ordinal (top
// bit set) or the address of a hint and a name (less bias where the table
// holds virtual addresses).
void ReadThunks(const Image& image, const std::string& dll, DWORD tableRva, bool delayed, DWORD bias,
                std::vector<PeImport>& out)
{
    for (DWORD entryRva = tableRva;; entryRva += sizeof(DWORD)) {
        DWORD entry = image.AtRva<DWORD>(entryRva);
        if (entry == 0)
            return;
        PeImport import;
        import.dll = dll;
        import.delayed = delayed;
        if (entry & IMAGE_ORDINAL_FLAG32)
            import.function = "#" + std::to_string(IMAGE_ORDINAL32(entry));
        else
            import.function = image.StringAtRva(entry - bias + offsetof(IMAGE_IMPORT_BY_NAME, Name));
        out.push_back(import);
    }
}

}  // namespace

bool LooksLikePeImage(const std::vector<uint8_t>& bytes)
{
    try {
        Image image(bytes);
        return true;
    } catch (const PeFormatError&) {
        return false;
    }
}

std::vector<PeImport> ReadPeImports(const std::vector<uint8_t>& bytes)
{
    Image image(bytes);
    std::vector<PeImport> imports;

    const IMAGE_DATA_DIRECTORY& importDir = image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (importDir.VirtualAddress != 0) {
        for (DWORD rva = importDir.VirtualAddress;; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto& d = image.AtRva<IMAGE_IMPORT_DESCRIPTOR>(rva);
            if (d.Name == 0 && d.FirstThunk == 0)
                break;
            // Without the original table the address table still holds the
            // names, as long as the file is not bound.
            DWORD table = d.OriginalFirstThunk != 0 ? d.OriginalFirstThunk : d.FirstThunk;
            ReadThunks(image, image.StringAtRva(d.Name), table, false, 0, imports);
        }
    }

    const IMAGE_DATA_DIRECTORY& delayDir = image.Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    if (delayDir.VirtualAddress != 0) {
        // Descriptor layout of the delay-load helper: attributes, then the
        // name, module handle, address table and name table; old linkers wrote
        // virtual addresses instead of relative ones (attribute bit 0 clear).
        struct DelayDescriptor {
            DWORD attributes, dllName, moduleHandle, addressTable, nameTable, boundTable, unloadTable, timeStamp;
        };
        for (DWORD rva = delayDir.VirtualAddress;; rva += sizeof(DelayDescriptor)) {
            const auto& d = image.AtRva<DelayDescriptor>(rva);
            if (d.dllName == 0)
                break;
            DWORD bias = (d.attributes & 1) ? 0 : image.ImageBase();
            ReadThunks(image, image.StringAtRva(d.dllName - bias), d.nameTable - bias, true, bias, imports);
        }
    }
    return imports;
}
