// The framing state machine on its own: the same stream fed in any split
// must give the same messages.
#include "ZeDezOva/Exceptions.h"
#include "payload/PayloadFraming.h"
#include "tools/packer/PayloadWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records the messages; the pieces of one data body are joined, and a new
// data message after a header starts a new entry.
class RecordingSink : public PayloadMessageSink {
public:
    // A header message reads "H", its type as a decimal number, ":" and its body, so type 0x42
    // shows as "H66:"; data reads "D:" and its bytes.
    std::vector<std::string> events;

    void ProcessHeader(BYTE type, const BYTE* body, uint32_t length) override
    {
        events.push_back("H" + std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(body), length));
        m_inData = false;
    }
    // A call with count 0 still opens a "D:" entry, which is how an empty data body becomes
    // visible.
    void ProcessData(const BYTE* bytes, uint32_t count) override
    {
        if (!m_inData)
            events.push_back("D:");
        // The last entry is a data entry here: either it was just pushed, or m_inData says that no
        // header has come since.
        events.back().append(reinterpret_cast<const char*>(bytes), count);
        m_inData = true;
    }

private:
    bool m_inData = false;
};

// Feeds the stream in pieces of chunk bytes, the last one shorter if need be, then ends it. A
// chunk of 0 would never advance the loop.
std::vector<std::string> FeedInChunks(const Packer::Bytes& stream, std::size_t chunk)
{
    RecordingSink sink;
    PayloadFramer framer(sink);
    for (std::size_t at = 0; at < stream.size(); at += chunk)
        framer.ProcessOutBytes(stream.data() + at, std::min(chunk, stream.size() - at));
    framer.EndOfStream();
    return sink.events;
}

// Each message takes 5 bytes for type and length plus its body, 4479 bytes in all here, so the
// split at 4095 falls inside the 4096-byte name.
Packer::Bytes MixedStream()
{
    Packer::Bytes stream;
    Packer::AppendMessage(stream, Packer::PlatformMessage, std::string("\x01", 1));
    Packer::AppendMessage(stream, Packer::FileNameMessage, "first.txt");
    Packer::AppendMessage(stream, Packer::DataMessage, std::string(300, 'x') + "end");
    Packer::AppendMessage(stream, Packer::DataMessage, "more");
    Packer::AppendMessage(stream, Packer::UninstallerMessage, "");
    Packer::AppendMessage(stream, Packer::FileNameMessage, std::string(4096, 'n'));
    Packer::AppendMessage(stream, Packer::DataMessage, "");
    Packer::AppendMessage(stream, 0x42, "unknown types pass through");
    return stream;
}

TEST(PayloadFraming, AnySplitOfTheStreamGivesTheSameMessages)
{
    const Packer::Bytes stream = MixedStream();
    const std::vector<std::string> expected = {
        "H3:\x01",
        "H1:first.txt",
        "D:" + std::string(300, 'x') + "end" + "more",  // consecutive data messages join one file
        "H2:",
        "H1:" + std::string(4096, 'n'),  // exactly the header limit
        "D:",                            // empty data body, completed by the next byte
        "H66:unknown types pass through",
    };
    // whole stream at once, single bytes, and sizes that cut type, length and body fields
    for (std::size_t chunk : {stream.size(), std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7),
                              std::size_t(4095)}) {
        SCOPED_TRACE("chunk size " + std::to_string(chunk));
        EXPECT_EQ(FeedInChunks(stream, chunk), expected);
    }
}

// A message of length 0 has no body byte that could complete it: the next message's type byte
// does, or EndOfStream() for the last one. In the second feed the name's type byte completes the
// empty data message, and EndOfStream() the empty name.
TEST(PayloadFraming, EmptyLastMessageIsCompletedByTheEndOfTheStream)
{
    Packer::Bytes stream;
    Packer::AppendMessage(stream, Packer::FileNameMessage, "a");
    Packer::AppendMessage(stream, Packer::DataMessage, "");
    EXPECT_EQ(FeedInChunks(stream, 1), (std::vector<std::string>{"H1:a", "D:"}));
    Packer::AppendMessage(stream, Packer::FileNameMessage, "");
    EXPECT_EQ(FeedInChunks(stream, 1), (std::vector<std::string>{"H1:a", "D:", "H1:"}));
}

TEST(PayloadFraming, HeaderLongerThanLimitFailsWhenItsLengthIsComplete)
{
    Packer::Bytes stream;
    Packer::AppendMessage(stream, Packer::FileNameMessage, std::string(4097, 'n'));
    RecordingSink sink;
    PayloadFramer framer(sink);
    framer.ProcessOutBytes(stream.data(), 4);  // type and three length bytes: still fine
    try {
        // The fifth byte ends the length field, so this call must throw although no body byte has
        // arrived, and the sink must have seen nothing.
        framer.ProcessOutBytes(stream.data() + 4, 1);
        FAIL() << "no exception";
    } catch (const InstallError& e) {
        EXPECT_STREQ(e.what(),
                     "WriteFilesFromLzmaStream::ProcessOutBytes(): unsupported header message size 4097, maximum: 4096");
    }
    EXPECT_TRUE(sink.events.empty());
}

TEST(PayloadFraming, DataBodyHasNoSizeLimit)
{
    Packer::Bytes stream;
    Packer::AppendMessage(stream, Packer::DataMessage, std::string(70000, 'd'));
    // The 70005 bytes arrive in calls of 65536 and 4469, so the body is split and must still end
    // up in one entry, after the two characters of "D:".
    std::vector<std::string> events = FeedInChunks(stream, 65536);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 2u + 70000u);
}

TEST(PayloadFraming, EndOfStreamIsAcceptedOnlyBetweenMessages)
{
    // a name message "abc" (8 bytes), then a data message of 4 bytes (9 bytes)
    Packer::Bytes stream;
    Packer::AppendMessage(stream, Packer::FileNameMessage, "abc");
    Packer::AppendMessage(stream, Packer::DataMessage, "data");
    ASSERT_EQ(stream.size(), 17u);
    // The name message covers bytes 0 to 7 and the data message 8 to 16, so only the lengths 0, 8
    // and 17 end between messages. At 13 the data length of 4 is known but no body byte has come,
    // which must not pass for an empty message.
    const struct {
        const char* where;
        std::size_t length;  // bytes of the stream that arrive
        bool complete;
    } cuts[] = {
        {"nothing at all", 0, true},
        {"after a type byte", 1, false},
        {"inside a length", 3, false},
        {"inside a header body", 6, false},
        {"after a complete header", 8, true},
        {"after a data length", 13, false},
        {"inside a data body", 15, false},
        {"after the last message", 17, true},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.where);
        // A new framer for each cut keeps the half-read message of one from running into the next.
        RecordingSink sink;
        PayloadFramer framer(sink);
        framer.ProcessOutBytes(stream.data(), cut.length);
        if (cut.complete) {
            EXPECT_NO_THROW(framer.EndOfStream());
            continue;
        }
        try {
            framer.EndOfStream();
            ADD_FAILURE() << "no exception";
        } catch (const InstallError& e) {
            EXPECT_STREQ(e.what(), "WriteFilesFromLzmaStream: the package ends inside a file");
        }
    }
}

}  // namespace
