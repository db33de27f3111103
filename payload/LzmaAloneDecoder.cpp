#include "payload/LzmaAloneDecoder.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "payload/CompressedInput.h"
#include "payload/PayloadErrorTexts.h"
#include "rudaz/Handles.h"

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

// More than any end marker can take: the marker is one match symbol and
// the range coder's five closing bytes.
constexpr std::size_t MaxEndMarkerSize = 256;

// Fills one output chunk from as many input spans as it takes. Returns the
// bytes produced: `wanted`, or fewer when the input ends first (the next
// call then fails). Damaged data throws, and the chunk is lost with it.
std::size_t DecodeChunk(CLzmaDec* state, CompressedInput& input, BYTE* chunk, std::size_t wanted)
{
    std::size_t produced = 0;
    while (produced < wanted) {
        std::size_t available = 0;
        const BYTE* bytes = input.Available(available);
        SizeT out = wanted - produced;
        SizeT consumed = available;
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToBuf(state, chunk + produced, &out, bytes, &consumed, LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
            throw InstallError(PayloadText::DecoderFailed(result));
        // Success without progress: the input ended (or an end marker came)
        // before the declared size. Asking again would loop for ever.
        if (out == 0 && consumed == 0) {
            if (produced != 0)
                break;
            throw InstallError(PayloadText::DecoderFailed(SZ_ERROR_INPUT_EOF));
        }
        input.Consume(consumed);
        produced += out;
    }
    return produced;
}

// Decodes ahead of its consumer, on a thread of its own: while the consumer
// writes the chunks of one span into their files, the chunks of the next
// span are being decoded into the other buffer, so the writes cost no time
// beside the decoding. The consumer sees the chunks, and a failure of the
// decoding, exactly as decoding in its own thread would give them: every
// chunk decoded before the failure, then the failure. Without a thread
// (none could be made) each span is decoded on demand in the caller's thread.
// Contract: Next hands out the next span (no chunks after the declared
// size) or throws the decoding's failure once its chunks are taken; Release
// gives the span back. The destructor stops the thread and waits for it, on
// every way out.
class DecodeAhead {
public:
    // Every hand-over between the threads is a wait and a release through
    // the kernel, slow enough to matter at one per chunk: a span holds four.
    static constexpr int ChunksPerSpan = 4;
    struct Span {
        std::unique_ptr<BYTE[]> bytes;  // chunk k starts at k * LzmaOutputChunkSize
        std::size_t counts[ChunksPerSpan] = {};
        int chunks = 0;
        std::exception_ptr failure;  // after the chunks
    };

    DecodeAhead(CLzmaDec* state, CompressedInput& input, uint64_t declaredSize)
        : m_state(state), m_input(input), m_remaining(declaredSize),
          m_free(CreateSemaphoreA(nullptr, SpanCount, SpanCount, nullptr)),
          m_filled(CreateSemaphoreA(nullptr, 0, SpanCount, nullptr))
    {
        for (Span& span : m_spans)
            span.bytes.reset(new BYTE[ChunksPerSpan * LzmaOutputChunkSize]);
        DWORD id;
        if (m_free && m_filled)
            m_thread.reset(CreateThread(nullptr, 0, &DecodeAhead::ThreadMain, this, 0, &id));
    }
    ~DecodeAhead()
    {
        if (!m_thread)
            return;
        InterlockedExchange(&m_stop, 1);
        ReleaseSemaphore(m_free.get(), 1, nullptr);
        WaitForSingleObject(m_thread.get(), INFINITE);
    }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    const Span& Next()
    {
        Span& span = m_spans[m_taken % SpanCount];
        if (m_thread)
            WaitForSingleObject(m_filled.get(), INFINITE);
        else
            Fill(span);
        return span;
    }
    void Release()
    {
        ++m_taken;
        if (m_thread)
            ReleaseSemaphore(m_free.get(), 1, nullptr);
    }

private:
    static constexpr LONG SpanCount = 2;

    static DWORD WINAPI ThreadMain(void* self)
    {
        static_cast<DecodeAhead*>(self)->Run();
        return 0;
    }
    void Run()
    {
        for (unsigned filled = 0;; ++filled) {
            WaitForSingleObject(m_free.get(), INFINITE);
            if (m_stop)
                return;
            Span& span = m_spans[filled % SpanCount];
            Fill(span);
            ReleaseSemaphore(m_filled.get(), 1, nullptr);
            if (span.failure || span.chunks == 0)
                return;
        }
    }
    void Fill(Span& span)
    {
        span.chunks = 0;
        try {
            while (span.chunks < ChunksPerSpan && m_remaining != 0) {
                std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(m_remaining, LzmaOutputChunkSize));
                BYTE* chunk = span.bytes.get() + span.chunks * LzmaOutputChunkSize;
                std::size_t produced = DecodeChunk(m_state, m_input, chunk, wanted);
                span.counts[span.chunks++] = produced;
                m_remaining -= produced;
            }
        } catch (...) {
            span.failure = std::current_exception();
        }
    }

    CLzmaDec* m_state;
    CompressedInput& m_input;
    uint64_t m_remaining;  // touched by the decoding thread only, once it runs
    Span m_spans[SpanCount];
    unsigned m_taken = 0;
    volatile LONG m_stop = 0;
    RIDez::UniqueHandle m_free;    // spans the decoder may fill
    RIDez::UniqueHandle m_filled;  // spans the consumer may take
    RIDez::UniqueHandle m_thread;
};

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

std::size_t DecodeLzmaAlone(const BYTE* headerBytes, CompressedInput& body, const LzmaChunkConsumer& consumer)
{
    LzmaAloneHeader header = ReadLzmaAloneHeader(headerBytes, LzmaHeaderSize);
    SdkDecoder decoder(header.properties);
    {
        DecodeAhead ahead(decoder.State(), body, header.decodedSize);
        for (;;) {
            const DecodeAhead::Span& span = ahead.Next();
            for (int k = 0; k < span.chunks; ++k)
                consumer(span.bytes.get() + k * LzmaOutputChunkSize, span.counts[k]);
            if (span.failure)
                std::rethrow_exception(span.failure);
            if (span.chunks == 0)
                break;
            ahead.Release();
        }
    }
    // The decoding thread has ended: what is left of the input is ours.
    std::size_t left = body.Left();
    if (left == 0 || left > MaxEndMarkerSize)
        return left;
    BYTE tail[MaxEndMarkerSize];
    std::size_t gathered = 0;
    for (std::size_t count; gathered < left; gathered += count) {
        const BYTE* bytes = body.Available(count);
        std::memcpy(tail + gathered, bytes, count);
        body.Consume(count);
    }
    return left - EndMarkerLength(decoder.State(), tail, left);
}
