/*
 * Frames data as type, length and body messages on a growing byte vector, then turns a finished
 * vector into one compressed stream. AppendFile goes through both AppendMessage overloads, and
 * CompressLzmaAlone lets the encoder write straight behind a header that shares its buffer.
 */
#include "tools/packer/PayloadWriter.h"

#include <LzmaEnc.h>

#include <cstdlib>
#include <stdexcept>

namespace Packer {

namespace {

void* EncoderAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void EncoderFree(void*, void* address) { std::free(address); }

void AppendBigEndian32(Bytes& stream, uint32_t value)
{
    // The most significant byte goes first, so 0x00000102 is appended as 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

void AppendMessage(Bytes& stream, uint8_t type, const void* body, std::size_t length)
{
    // The length field has 32 bits and would hold a cut-off length for a longer body. Testing
    // before the first push_back leaves the stream unchanged when this throws.
    if (length > UINT32_MAX)
        throw std::length_error("payload message body longer than 4294967295 bytes");
    stream.push_back(type);
    AppendBigEndian32(stream, static_cast<uint32_t>(length));
    const uint8_t* bytes = static_cast<const uint8_t*>(body);
    stream.insert(stream.end(), bytes, bytes + length);
}

void AppendMessage(Bytes& stream, uint8_t type, const std::string& body)
{
    AppendMessage(stream, type, body.data(), body.size());
}

void AppendFile(Bytes& stream, const std::string& name, const Bytes& contents)
{
    AppendMessage(stream, FileNameMessage, name);
    AppendMessage(stream, DataMessage, contents.data(), contents.size());
}

Bytes CompressLzmaAlone(const Bytes& decoded, uint32_t dictionarySize, bool endMarker)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.dictSize = dictionarySize;
    props.lc = 3;
    props.lp = 0;
    props.pb = 2;
    props.numThreads = 1;
    // reduceSize stays unset: the header must declare the dictionary asked
    // for, not one shrunk to the input.

    const std::size_t headerSize = 13;
    // Data that does not compress can come out larger than it went in, hence the extra third and
    // 1024 bytes. LzmaEncode takes this as the room available and sets it to the bytes written.
    SizeT packedCapacity = decoded.size() + decoded.size() / 3 + 1024;
    Bytes stream(headerSize + packedCapacity);
    SizeT propsSize = LZMA_PROPS_SIZE;
    ISzAlloc alloc = {EncoderAlloc, EncoderFree};
    SRes result = LzmaEncode(stream.data() + headerSize, &packedCapacity, decoded.data(), decoded.size(), &props,
                             stream.data(), &propsSize, endMarker ? 1 : 0, nullptr, &alloc, &alloc);
    if (result != SZ_OK || propsSize != LZMA_PROPS_SIZE)
        throw std::runtime_error("LzmaEncode() failed: error " + std::to_string(result));
    uint64_t size = decoded.size();
    // The decoded size follows the five property bytes, least significant byte first, in header
    // bytes 5 to 12.
    for (int i = 0; i < 8; ++i)
        stream[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    stream.resize(headerSize + packedCapacity);
    return stream;
}

}  // namespace Packer
