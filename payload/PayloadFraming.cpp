#include "payload/PayloadFraming.h"

#include "ZeDezOva/Exceptions.h"
#include "payload/PayloadErrorTexts.h"

#include <algorithm>
#include <cstring>

PayloadFramer::PayloadFramer(PayloadMessageSink& sink)
    : m_sink(sink), m_headerBuffer(new BYTE[PayloadMessage::HeaderSizeLimit])
{
}

void PayloadFramer::ProcessOutBytes(const BYTE* bytes, std::size_t count)
{
    while (count != 0) {
        switch (m_state) {
        case State::ExpectingType:
            m_type = *bytes++;
            --count;
            m_length = 0;
            m_due = 4;
            m_state = State::ReadingLength;
            break;

        case State::ReadingLength:
            m_length = (m_length << 8) | *bytes++;
            --count;
            if (--m_due == 0) {
                if (m_type == PayloadMessage::Data) {
                    m_due = m_length;
                    m_state = State::ReadingDataBody;
                } else {
                    if (m_length > PayloadMessage::HeaderSizeLimit)
                        throw InstallError(PayloadText::UnsupportedHeaderSize(m_length));
                    m_collected = 0;
                    m_due = m_length;
                    m_state = State::ReadingHeaderBody;
                }
            }
            break;

        // A body is completed while bytes are being consumed: an empty body
        // is therefore finished by the next byte, which then starts the
        // next message without being used here.
        case State::ReadingHeaderBody: {
            uint32_t take = static_cast<uint32_t>(std::min<std::size_t>(count, m_due));
            std::memcpy(m_headerBuffer.get() + m_collected, bytes, take);
            m_collected += take;
            m_due -= take;
            bytes += take;
            count -= take;
            if (m_due == 0) {
                m_state = State::ExpectingType;
                m_sink.ProcessHeader(m_type, m_headerBuffer.get(), m_collected);
            }
            break;
        }

        case State::ReadingDataBody: {
            uint32_t take = static_cast<uint32_t>(std::min<std::size_t>(count, m_due));
            m_due -= take;
            m_sink.ProcessData(bytes, take);
            bytes += take;
            count -= take;
            if (m_due == 0)
                m_state = State::ExpectingType;
            break;
        }

        default:
            throw InstallError(PayloadText::InvalidFramingState());
        }
    }
}

void PayloadFramer::EndOfStream()
{
    bool bodyDone = (m_state == State::ReadingHeaderBody || m_state == State::ReadingDataBody) && m_due == 0;
    if (m_state != State::ExpectingType && !bodyDone)
        throw InstallError(PayloadText::StreamEndsInsideFile());
    // An empty body has had no next byte to complete it. The packer puts an
    // empty file last when its name sorts last, and that file must exist.
    State ended = m_state;
    m_state = State::ExpectingType;
    if (ended == State::ReadingHeaderBody)
        m_sink.ProcessHeader(m_type, m_headerBuffer.get(), 0);
    else if (ended == State::ReadingDataBody)
        m_sink.ProcessData(m_headerBuffer.get(), 0);
}
