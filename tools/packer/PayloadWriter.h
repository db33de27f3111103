// Making payload streams: the framed messages that describe the package's
// files, and their compression into an LZMA-alone stream as the installer
// reads it (properties byte 0x5D, the dictionary size, the real decoded size,
// no end marker). Portable C++: the host packer and the Windows tests both
// compile this file, so the tests build their payloads the way the build does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Packer {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t FileNameMessage = 0x01;
constexpr uint8_t UninstallerMessage = 0x02;
constexpr uint8_t PlatformMessage = 0x03;
constexpr uint8_t DataMessage = 0x65;
constexpr uint32_t PackageDictionarySize = 32u << 20;

// Appends one message: type, big-endian 32-bit length, body.
void AppendMessage(Bytes& stream, uint8_t type, const void* body, std::size_t length);
void AppendMessage(Bytes& stream, uint8_t type, const std::string& body);

// Appends a file the way the shipped package describes one: its name
// message, then one data message with all its bytes.
void AppendFile(Bytes& stream, const std::string& name, const Bytes& contents);

// The LZMA-alone form of `decoded`: lc 3, lp 0, pb 2, the given dictionary,
// the size of `decoded` in the header and no end marker (unless asked for,
// as other encoders write one). Throws std::runtime_error when the encoder
// fails.
Bytes CompressLzmaAlone(const Bytes& decoded, uint32_t dictionarySize = PackageDictionarySize,
                        bool endMarker = false);

}  // namespace Packer
