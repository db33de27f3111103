// The framing of the decoded package: a plain sequence of messages, each a
// type byte, a big-endian 32-bit length and that many body bytes. Header
// messages (every type but data) are collected whole, up to 4096 bytes; data
// bodies pass through in whatever pieces the decoder delivers, so a file's
// bytes are never copied on their way to the disk.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace PayloadMessage {
constexpr BYTE FileName = 0x01;
constexpr BYTE Uninstaller = 0x02;
constexpr BYTE Platform = 0x03;
constexpr BYTE Data = 0x65;
constexpr uint32_t HeaderSizeLimit = 4096;
}  // namespace PayloadMessage

// Receives the messages the framer has cut out of the byte stream.
class PayloadMessageSink {
public:
    // One complete header message (its type is not checked by the framer).
    virtual void ProcessHeader(BYTE type, const BYTE* body, uint32_t length) = 0;
    // One piece of a data message's body; a body may come in many pieces.
    virtual void ProcessData(const BYTE* bytes, uint32_t count) = 0;

protected:
    ~PayloadMessageSink() = default;
};

// The framing state machine. It may be fed any split of the stream, down to
// one byte at a time; a message split across feeds is handled exactly like
// an unsplit one. A body of length 0 is completed by the next byte that
// arrives, or by the end of the stream when it is the last message.
class PayloadFramer {
public:
    enum class State { ExpectingType, ReadingLength, ReadingHeaderBody, ReadingDataBody };

    explicit PayloadFramer(PayloadMessageSink& sink);

    // Throws InstallError for a header message longer than 4096 bytes.
    void ProcessOutBytes(const BYTE* bytes, std::size_t count);

    // Called when the stream has ended. Throws InstallError unless the stream
    // stopped between two messages: a type byte read without its length, a
    // length without its body, or a body not yet complete means the package
    // was cut inside a file. A last body of length 0 is complete and is
    // passed to the sink now.
    void EndOfStream();

    State CurrentState() const { return m_state; }

private:
    PayloadMessageSink& m_sink;
    std::unique_ptr<BYTE[]> m_headerBuffer;
    State m_state = State::ExpectingType;
    BYTE m_type = 0;
    uint32_t m_length = 0;
    uint32_t m_due = 0;
    uint32_t m_collected = 0;
};
