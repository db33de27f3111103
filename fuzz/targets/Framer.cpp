// The payload framer against a plain one-pass reading of the same stream,
// fed in pieces cut at random points down to single bytes: every split must
// give the same headers, the same data bytes between them and the same
// outcome (complete, a header over 4096 bytes, or the stream ending inside a
// message).
#include "payload/PayloadFraming.h"

#include "ZeDezOva/Exceptions.h"
#include "targets/FuzzCheck.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Headers as "H<type>:<body>", data as "D<bytes>" with the bytes of
// consecutive data messages run together (the framer does not mark where one
// data body ends), and the outcome last.
struct Transcript : PayloadMessageSink {
    std::vector<std::string> events;
    void ProcessHeader(BYTE type, const BYTE* body, uint32_t length) override
    {
        events.push_back("H" + std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(body), length));
    }
    void ProcessData(const BYTE* bytes, uint32_t count) override
    {
        if (events.empty() || events.back()[0] != 'D')
            events.push_back("D");
        events.back().append(reinterpret_cast<const char*>(bytes), count);
    }
};

std::vector<std::string> Reference(const BYTE* data, size_t size)
{
    Transcript t;
    size_t pos = 0;
    while (pos < size) {
        BYTE type = data[pos];
        if (size - pos < 5)
            return t.events.push_back("cut"), t.events;
        uint32_t length = (uint32_t(data[pos + 1]) << 24) | (uint32_t(data[pos + 2]) << 16) |
                          (uint32_t(data[pos + 3]) << 8) | data[pos + 4];
        pos += 5;
        if (type != PayloadMessage::Data && length > PayloadMessage::HeaderSizeLimit)
            return t.events.push_back("too long"), t.events;
        if (size - pos < length) {
            // Data passes through as it comes, up to where the stream ends.
            if (type == PayloadMessage::Data && size > pos)
                t.ProcessData(data + pos, static_cast<uint32_t>(size - pos));
            return t.events.push_back("cut"), t.events;
        }
        if (type == PayloadMessage::Data)
            t.ProcessData(data + pos, length);
        else
            t.ProcessHeader(type, data + pos, length);
        pos += length;
    }
    t.events.push_back("complete");
    return t.events;
}

std::vector<std::string> Framed(const BYTE* data, size_t size, const BYTE* cuts, size_t cutCount)
{
    Transcript t;
    PayloadFramer framer(t);
    std::string outcome = "complete";
    try {
        size_t pos = 0, next = 0;
        while (pos < size) {
            // Each cut byte gives the length of the next piece (0 means 1).
            size_t piece = cutCount == 0 ? size - pos : (cuts[next++ % cutCount] % 64) + 1;
            if (piece > size - pos)
                piece = size - pos;
            framer.ProcessOutBytes(data + pos, piece);
            pos += piece;
        }
        framer.EndOfStream();
    } catch (const InstallError& error) {
        std::string text = error.what();
        outcome = text.find("unsupported header message size") != std::string::npos ? "too long" : "cut";
        FUZZ_CHECK(outcome == "too long" || text.find("ends inside a file") != std::string::npos);
    }
    t.events.push_back(outcome);
    return t.events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte says how many of the following bytes are cut lengths.
    if (size == 0)
        return 0;
    size_t cutCount = data[0] % 16;
    if (cutCount > size - 1)
        cutCount = size - 1;
    const BYTE* cuts = data + 1;
    const BYTE* stream = data + 1 + cutCount;
    size_t streamSize = size - 1 - cutCount;

    std::vector<std::string> expected = Reference(stream, streamSize);
    FUZZ_CHECK(Framed(stream, streamSize, cuts, cutCount) == expected);
    FUZZ_CHECK(Framed(stream, streamSize, nullptr, 0) == expected);
    const BYTE oneByte = 0;
    FUZZ_CHECK(Framed(stream, streamSize, &oneByte, 1) == expected);
    return 0;
}
