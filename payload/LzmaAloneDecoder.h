// Incremental decoding of an LZMA-alone stream (13-byte header, then LZMA
// data, with or without an end marker after the declared size). The decoded
// bytes come out in chunks of at most LzmaOutputChunkSize; memory stays at
// the dictionary the header declares (at least eight chunks) plus the
// decoder's probability table and what the input holds (nothing for a
// stream in memory).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

constexpr std::size_t LzmaHeaderSize = 13;
constexpr std::size_t LzmaOutputChunkSize = 131072;

// The header fields, read from bytes 0 to 12.
struct LzmaAloneHeader {
    BYTE properties[5];     // properties byte and little-endian dictionary size
    uint32_t dictionarySize;
    uint64_t decodedSize;
};

// Throws InstallError with the writer's texts for a stream shorter than the
// header, bad properties and a size left undeclared.
LzmaAloneHeader ReadLzmaAloneHeader(const BYTE* stream, std::size_t size);

// Called once per decoded chunk; the bytes are valid during the call only.
using LzmaChunkConsumer = std::function<void(const BYTE* bytes, std::size_t count)>;

// Decodes the whole stream and hands every chunk to `consumer`. Returns when
// the declared size has been produced, with the number of compressed bytes
// left unread then (none for a whole stream: the encoder's last bytes are
// the ones the decoder needs for the last symbol, or an end marker right
// there, which is read too). Throws InstallError
// "LzmaDecode() failed: error <code>" for damaged data, and also when the
// decoder stops making progress before the declared size (code 6, input ended).
std::size_t DecodeLzmaAlone(const BYTE* stream, std::size_t size, const LzmaChunkConsumer& consumer);

class CompressedInput;
class DecodeAhead;

// The decoding of a stream whose 13 header bytes are at `headerBytes` and
// whose compressed data comes from `body`, started at construction: the
// chunks are decoded ahead, on a thread of the decoder's own, into the
// dictionary, up to a whole dictionary ahead of the consumer. The header is
// read (and refused as ReadLzmaAloneHeader refuses it) and the memory taken
// at construction; every failure of the decoding is thrown by Deliver.
// `body` must outlive the object.
class LzmaStreamDecoding {
public:
    LzmaStreamDecoding(const BYTE* headerBytes, CompressedInput& body);
    ~LzmaStreamDecoding();
    LzmaStreamDecoding(const LzmaStreamDecoding&) = delete;
    LzmaStreamDecoding& operator=(const LzmaStreamDecoding&) = delete;

    // Hands every chunk to `consumer`, in the caller's thread, and returns
    // as DecodeLzmaAlone does. Throws InstallError "ReadFile() failed: ..."
    // too when the body cannot be read. Called once.
    std::size_t Deliver(const LzmaChunkConsumer& consumer);

private:
    class SdkDecoder;
    CompressedInput& m_body;
    std::unique_ptr<SdkDecoder> m_decoder;
    std::unique_ptr<DecodeAhead> m_ahead;
};

// The same, decoded and delivered at once.
std::size_t DecodeLzmaAlone(const BYTE* headerBytes, CompressedInput& body, const LzmaChunkConsumer& consumer);
