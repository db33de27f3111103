#include "payload/LzmaAloneDecoder.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "payload/CompressedInput.h"
#include "payload/DecodeAhead.h"
#include "payload/PayloadErrorTexts.h"

#include <LzmaDec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace {

void* SdkAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void SdkFree(void*, void* address) { std::free(address); }
ISzAlloc g_sdkAlloc = {SdkAlloc, SdkFree};

// The least ring a decoding ahead gets: a few chunks can be decoded while
// others are written even when the stream's dictionary is smaller.
constexpr std::size_t MinimumRingSize = 8 * LzmaOutputChunkSize;

}  // namespace

// The SDK decoder with its probability table and its dictionary, which is
// the ring the decoding ahead fills: the size the properties give (the SDK
// raises sizes below 4 KiB to 4 KiB, the least its distance checks assume),
// or the least ring when that is larger; a larger ring only keeps more
// history than the stream refers to. Both are freed on every way out, so a
// failed decode leaves no memory behind.
class LzmaStreamDecoding::SdkDecoder {
public:
    explicit SdkDecoder(const BYTE (&properties)[LZMA_PROPS_SIZE])
    {
        LzmaDec_Construct(&m_state);
        SRes result = LzmaDec_AllocateProbs(&m_state, properties, LZMA_PROPS_SIZE, &g_sdkAlloc);
        if (result == SZ_ERROR_MEM)
            ThrowOutOfMemory();
        if (result != SZ_OK)
            throw InstallError(PayloadText::IncorrectStreamProperties());
        const std::size_t ringSize = std::max<std::size_t>(m_state.prop.dicSize, MinimumRingSize);
        m_state.dic = static_cast<Byte*>(std::malloc(ringSize));
        if (!m_state.dic) {
            LzmaDec_FreeProbs(&m_state, &g_sdkAlloc);
            ThrowOutOfMemory();
        }
        m_state.dicBufSize = ringSize;
        LzmaDec_Init(&m_state);
    }
    ~SdkDecoder()
    {
        std::free(m_state.dic);
        LzmaDec_FreeProbs(&m_state, &g_sdkAlloc);
    }
    SdkDecoder(const SdkDecoder&) = delete;
    SdkDecoder& operator=(const SdkDecoder&) = delete;

    CLzmaDec* State() { return &m_state; }

private:
    CLzmaDec m_state;
};

namespace {

// The length of the end marker that input begins with, once the declared
// size has been decoded; 0 when it begins with anything else. Encoders other
// than ours may close a stream of known size with the marker as well.
std::size_t EndMarkerLength(CLzmaDec* state, const BYTE* input, std::size_t inputLeft)
{
    SizeT consumed = inputLeft;
    ELzmaStatus status;
    // A limit at the current position lets the decoder read nothing but a
    // marker: any other symbol would produce a byte beyond the limit.
    SRes result = LzmaDec_DecodeToDic(state, state->dicPos, input, &consumed, LZMA_FINISH_END, &status);
    return result == SZ_OK && status == LZMA_STATUS_FINISHED_WITH_MARK ? consumed : 0;
}

// More than any end marker can take: the marker is one match symbol and
// the range coder's five closing bytes.
constexpr std::size_t MaxEndMarkerSize = 256;

uint32_t ReadLe32(const BYTE* p) { return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

LzmaAloneHeader ReadLzmaAloneHeader(const BYTE* stream, std::size_t size)
{
    if (size < LzmaHeaderSize)
        throw InstallError(PayloadText::InsufficientStreamLength());
    LzmaAloneHeader header;
    std::memcpy(header.properties, stream, LZMA_PROPS_SIZE);
    CLzmaProps props;
    if (LzmaProps_Decode(&props, stream, LZMA_PROPS_SIZE) != SZ_OK)
        throw InstallError(PayloadText::IncorrectStreamProperties());
    header.dictionarySize = ReadLe32(stream + 1);
    header.decodedSize = ReadLe32(stream + 5) | (uint64_t(ReadLe32(stream + 9)) << 32);
    if (header.decodedSize == UINT64_MAX)
        throw InstallError(PayloadText::EndMarkerNotSupported());
    return header;
}

std::size_t DecodeLzmaAlone(const BYTE* stream, std::size_t size, const LzmaChunkConsumer& consumer)
{
    ReadLzmaAloneHeader(stream, size);
    CompressedInput body(stream + LzmaHeaderSize, size - LzmaHeaderSize);
    return DecodeLzmaAlone(stream, body, consumer);
}

LzmaStreamDecoding::LzmaStreamDecoding(const BYTE* headerBytes, CompressedInput& body)
    : m_body(body)
{
    LzmaAloneHeader header = ReadLzmaAloneHeader(headerBytes, LzmaHeaderSize);
    m_decoder.reset(new SdkDecoder(header.properties));
    m_ahead.reset(new DecodeAhead(m_decoder->State(), body, header.decodedSize));
}

LzmaStreamDecoding::~LzmaStreamDecoding() = default;

std::size_t LzmaStreamDecoding::Deliver(const LzmaChunkConsumer& consumer)
{
    for (DecodeAhead::Chunk chunk; (chunk = m_ahead->Next()).count != 0;)
        consumer(chunk.bytes, chunk.count);
    // The decoding thread ends: what is left of the input is ours.
    m_ahead.reset();
    std::size_t left = m_body.Left();
    if (left == 0 || left > MaxEndMarkerSize)
        return left;
    BYTE tail[MaxEndMarkerSize];
    std::size_t gathered = 0;
    for (std::size_t count; gathered < left; gathered += count) {
        const BYTE* bytes = m_body.Available(count);
        std::memcpy(tail + gathered, bytes, count);
        m_body.Consume(count);
    }
    return left - EndMarkerLength(m_decoder->State(), tail, left);
}

std::size_t DecodeLzmaAlone(const BYTE* headerBytes, CompressedInput& body, const LzmaChunkConsumer& consumer)
{
    return LzmaStreamDecoding(headerBytes, body).Deliver(consumer);
}
