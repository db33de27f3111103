// The decoding ahead into the dictionary's ring: a consumer that is late
// (as the installer's is while its checks run) still gets every byte, in
// order and in chunks that never run past the ring's end, whatever the ring's
// size; a chunk the consumer holds is never decoded over, however little of
// the ring is free; a failure comes after the same bytes as for a prompt
// consumer; and a decoding that is never taken stops when it is dropped,
// full ring or not.
#include "ZeDezOva/Exceptions.h"
#include "payload/CompressedInput.h"
#include "payload/LzmaAloneDecoder.h"
#include "payload/PayloadErrorTexts.h"
#include "tests/unit/payload/PayloadTestSupport.h"

#include <LzmaDec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Packer::Bytes;

// Decodes `stream`, the consumer sleeping `lateMs` before its first chunk.
Bytes DecodeLate(const Bytes& stream, DWORD lateMs, std::string* failure = nullptr)
{
    CompressedInput body(stream.data() + LzmaHeaderSize, stream.size() - LzmaHeaderSize);
    LzmaStreamDecoding decoding(stream.data(), body);
    Sleep(lateMs);
    Bytes decoded;
    try {
        decoding.Deliver([&](const BYTE* bytes, std::size_t count) {
            EXPECT_GT(count, 0u);
            EXPECT_LE(count, LzmaOutputChunkSize);
            decoded.insert(decoded.end(), bytes, bytes + count);
        });
    } catch (const InstallError& e) {
        if (!failure)
            throw;
        *failure = e.what();
    }
    return decoded;
}

TEST(DecodeAhead, LateConsumerGetsEveryByteWhateverTheRingSize)
{
    const Bytes decoded = PatternBytes(3 * 1024 * 1024 + 4321, 11);
    struct Case {
        const char* what;
        uint32_t dictionary;
    } cases[] = {
        {"4 KiB dictionary, the least ring of 1 MiB", 4096},
        {"a ring that ends inside a chunk", (1u << 20) + 777},
        {"a ring larger than the stream", 8u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes stream = Packer::CompressLzmaAlone(decoded, c.dictionary);
        for (DWORD lateMs : {0u, 150u}) {
            SCOPED_TRACE(lateMs);
            EXPECT_EQ(DecodeLate(stream, lateMs), decoded);
        }
    }
}

TEST(DecodeAhead, LateConsumerMeetsTheFailureWhereAPromptOneDoes)
{
    const Bytes decoded = PatternBytes(4 * 1024 * 1024, 12);
    Bytes stream = Packer::CompressLzmaAlone(decoded, 1u << 20);
    // Damaged late, so that the decoder runs into the failure while the late
    // consumer sleeps.
    for (std::size_t at = stream.size() * 3 / 4; at < stream.size() * 3 / 4 + 64; ++at)
        stream[at] = static_cast<BYTE>(~stream[at]);
    std::string promptFailure;
    const Bytes prompt = DecodeLate(stream, 0, &promptFailure);
    EXPECT_EQ(promptFailure, PayloadText::DecoderFailed(SZ_ERROR_DATA));
    EXPECT_GT(prompt.size(), decoded.size() / 2);
    std::string lateFailure;
    const Bytes late = DecodeLate(stream, 150, &lateFailure);
    EXPECT_EQ(lateFailure, promptFailure);
    EXPECT_TRUE(late == prompt);
}

TEST(DecodeAhead, DecodingThatIsNeverTakenStopsWhenDropped)
{
    const Bytes stream = Packer::CompressLzmaAlone(PatternBytes(5 * 1024 * 1024 / 2, 13), 1u << 20);
    for (DWORD lateMs : {0u, 150u}) {
        SCOPED_TRACE(lateMs);
        CompressedInput body(stream.data() + LzmaHeaderSize, stream.size() - LzmaHeaderSize);
        const DWORD start = GetTickCount();
        {
            LzmaStreamDecoding decoding(stream.data(), body);
            Sleep(lateMs);
        }
        // Far less than decoding the whole stream would take.
        EXPECT_LT(GetTickCount() - start, lateMs + 2000);
        EXPECT_GT(body.Left(), 0u);
    }
}

// A consumer that stops after taking each chunk, as the writer does while a
// file opens, finds the chunk as it was when it took it. The ring is the
// least there is, ending inside a chunk: while the consumer holds a chunk,
// the decoder runs on until less than a chunk is free, and one that took
// the held chunk for free would decode into it.
TEST(DecodeAhead, ChunkTheConsumerHoldsIsNeverDecodedOver)
{
    const Bytes decoded = PatternBytes(3 * 1024 * 1024 + 999, 14);
    const Bytes stream = Packer::CompressLzmaAlone(decoded, (1u << 20) + 777);
    CompressedInput body(stream.data() + LzmaHeaderSize, stream.size() - LzmaHeaderSize);
    LzmaStreamDecoding decoding(stream.data(), body);
    std::size_t offset = 0;
    decoding.Deliver([&](const BYTE* bytes, std::size_t count) {
        ASSERT_LE(offset + count, decoded.size());
        Sleep(30);
        EXPECT_TRUE(std::equal(bytes, bytes + count, decoded.begin() + offset))
            << "the chunk at " << offset << " changed while it was held";
        offset += count;
    });
    EXPECT_EQ(decoded.size(), offset);
}

}  // namespace
