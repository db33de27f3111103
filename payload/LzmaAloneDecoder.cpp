#include "payload/LzmaAloneDecoder.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "payload/PayloadErrorTexts.h"

#include <LzmaDec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void* SdkAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void SdkFree(void*, void* address) { std::free(address); }
ISzAlloc g_sdkAlloc = {SdkAlloc, SdkFree};

// The SDK decoder with its probability table and dictionary; both are freed
// on every way out, so a failed decode leaves no memory behind.
class SdkDecoder {
public:
    explicit SdkDecoder(const BYTE (&properties)[LZMA_PROPS_SIZE])
    {
        LzmaDec_Construct(&m_state);
        // The dictionary gets exactly the size the properties give (the SDK
        // raises declared sizes below 4 KiB to 4 KiB, the least its distance
        // checks assume), and the table matches lc and lp.
        SRes result = LzmaDec_Allocate(&m_state, properties, LZMA_PROPS_SIZE, &g_sdkAlloc);
        if (result == SZ_ERROR_MEM)
            ThrowOutOfMemory();
        if (result != SZ_OK)
            throw InstallError(PayloadText::IncorrectStreamProperties());
        LzmaDec_Init(&m_state);
    }
    ~SdkDecoder() { LzmaDec_Free(&m_state, &g_sdkAlloc); }
    SdkDecoder(const SdkDecoder&) = delete;
    SdkDecoder& operator=(const SdkDecoder&) = delete;

    CLzmaDec* State() { return &m_state; }

private:
    CLzmaDec m_state;
};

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
    LzmaAloneHeader header = ReadLzmaAloneHeader(stream, size);
    SdkDecoder decoder(header.properties);
    std::unique_ptr<BYTE[]> chunk(new BYTE[LzmaOutputChunkSize]);

    const BYTE* input = stream + LzmaHeaderSize;
    std::size_t inputLeft = size - LzmaHeaderSize;
    uint64_t remaining = header.decodedSize;
    while (remaining != 0) {
        SizeT produced = static_cast<SizeT>(std::min<uint64_t>(remaining, LzmaOutputChunkSize));
        SizeT consumed = inputLeft;
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToBuf(decoder.State(), chunk.get(), &produced, input, &consumed,
                                          LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
            throw InstallError(PayloadText::DecoderFailed(result));
        // Success without progress: the input ended (or an end marker came)
        // before the declared size. Asking again would loop for ever.
        if (produced == 0 && consumed == 0)
            throw InstallError(PayloadText::DecoderFailed(SZ_ERROR_INPUT_EOF));
        input += consumed;
        inputLeft -= consumed;
        if (produced != 0)
            consumer(chunk.get(), produced);
        remaining -= produced;
    }
    if (inputLeft != 0)
        inputLeft -= EndMarkerLength(decoder.State(), input, inputLeft);
    return inputLeft;
}
