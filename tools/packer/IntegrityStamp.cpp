#include "tools/packer/IntegrityStamp.h"

#include "payload/IntegrityLayout.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace Packer {

void StampInstaller(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    file.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(file.tellg());
    auto read = [&](uint64_t offset, void* into, std::size_t size) {
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(file.gcount()) == size;
    };
    Integrity::Layout layout;
    std::string why;
    if (!Integrity::FindLayout(read, fileSize, layout, why))
        throw std::runtime_error(path + ": " + why);
    if (layout.hasCertificateTable)
        throw std::runtime_error(path + " is signed already: stamp it before signing it");
    if (fileSize > UINT32_MAX)
        throw std::runtime_error(path + " is too large for a Windows program");

    std::vector<uint8_t> block(1u << 20);
    uint32_t crc = 0;
    for (uint64_t offset = 0; offset < layout.coveredEnd;) {
        const std::size_t size = static_cast<std::size_t>(std::min<uint64_t>(block.size(), layout.coveredEnd - offset));
        if (!read(offset, block.data(), size))
            throw std::runtime_error("cannot read " + path);
        Integrity::BlankExcluded(layout, offset, block.data(), size);
        crc = Integrity::ContinueCrc(crc, block.data(), size);
        offset += size;
    }
    uint8_t record[Integrity::RecordSize];
    Integrity::ComposeRecord({static_cast<uint32_t>(layout.coveredEnd), crc}, record);
    file.clear();
    file.seekp(static_cast<std::streamoff>(layout.recordOffset));
    file.write(reinterpret_cast<const char*>(record), sizeof record);
    file.flush();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace Packer
