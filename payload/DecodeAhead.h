// Decoding ahead of the consumer, into the decoder's own dictionary: the
// dictionary is a ring, and a thread of the decoder's own fills it up to a
// whole ring ahead of what the consumer has taken. The decoded bytes need no
// buffer of their own and are never copied, and a decoding started early
// (before its consumer is ready) runs on until the ring is full.
#pragma once

#include "rudaz/Handles.h"

#include <LzmaDec.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <exception>

class CompressedInput;

// Contract: Next hands out the next chunk of at most LzmaOutputChunkSize
// bytes, in order, as a pointer into the ring that stays valid until the
// next call; count 0 once the declared size has been handed out. A failure
// of the decoding is thrown by Next once every chunk decoded before it has
// been handed out; the chunk it cut short is lost with it. The consumer sees
// exactly what decoding in its own thread would give it. Without a thread
// (none could be made) each chunk is decoded on demand in the caller's
// thread. The destructor stops the thread and waits for it, on every way
// out. `state` must have its ring (dic, dicBufSize) set and be initialised.
class DecodeAhead {
public:
    struct Chunk {
        const BYTE* bytes;
        std::size_t count;
    };

    DecodeAhead(CLzmaDec* state, CompressedInput& input, uint64_t declaredSize);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    Chunk Next();

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    // The size of the chunk that starts at ring position `at`, or 0 at the end.
    std::size_t ChunkAt(std::size_t at, uint64_t decoded) const;
    // Decodes the next chunk at the decoder's position; returns its size
    // (0 at the end) or throws the decoding's failure.
    std::size_t DecodeNextChunk();

    CLzmaDec* m_state;
    CompressedInput& m_input;
    const uint64_t m_declaredSize;
    uint64_t m_produced = 0;  // by the decoding side, published or not

    // Guarded by m_lock once the thread runs.
    CRITICAL_SECTION m_lock;
    uint64_t m_decoded = 0;    // bytes of the stream in the ring, handed out or not
    uint64_t m_consumed = 0;   // bytes the consumer has given back
    bool m_finished = false;   // the decoder has stopped: end or failure
    std::exception_ptr m_failure;
    bool m_consumerWaiting = false;
    bool m_decoderWaiting = false;
    bool m_stop = false;

    std::size_t m_handedOut = 0;  // the chunk the consumer holds
    RIDez::UniqueHandle m_decodedEvent;  // set when the consumer may go on
    RIDez::UniqueHandle m_freedEvent;    // set when the decoder may go on
    RIDez::UniqueHandle m_thread;
};
