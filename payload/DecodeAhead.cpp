/*
 * Decodes an LZMA stream into the decoder's dictionary, used as a ring shared by a producing
 * thread (Run) and a consumer (Next). The running totals m_decoded and m_consumed describe the
 * ring: their difference is what the consumer has yet to give back, and the rest is free for
 * decoding. Both change under the lock, while the decoding itself runs outside it. Each side sets
 * a waiting flag before it sleeps, and the other clears the flag and signals the event. Without a
 * thread, Next calls DecodeNextChunk itself.
 */
#include "payload/DecodeAhead.h"

#include "ZeDezOva/Exceptions.h"
#include "payload/CompressedInput.h"
#include "payload/LzmaAloneDecoder.h"
#include "payload/PayloadErrorTexts.h"

#include <algorithm>

namespace {

// Every hand-over between the threads is a wait and a wake-up through the
// kernel, slow enough to matter at one per chunk: a sleeping side is woken
// only once this much is ready for it (or the decoding has ended).
constexpr std::size_t WakeSpan = 4 * LzmaOutputChunkSize;

// Enters a critical section for its scope; does nothing without one.
class Guard {
public:
    // Next passes null when there is no thread, since the critical section does not exist then.
    explicit Guard(CRITICAL_SECTION* lock) : m_lock(lock)
    {
        if (m_lock)
            EnterCriticalSection(m_lock);
    }
    ~Guard() { Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    void Unlock()
    {
        if (m_lock)
            LeaveCriticalSection(m_lock);
        // Keeps the destructor from leaving the section a second time.
        m_lock = nullptr;
    }

private:
    CRITICAL_SECTION* m_lock;
};

}  // namespace

DecodeAhead::DecodeAhead(CLzmaDec* state, CompressedInput& input, uint64_t declaredSize)
    : m_state(state), m_input(input), m_declaredSize(declaredSize),
      m_decodedEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_freedEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    // Without both events no thread is started and Next decodes on demand.
    if (!m_decodedEvent || !m_freedEvent)
        return;
    InitializeCriticalSection(&m_lock);
    DWORD id;
    // Started last, because Run uses the lock and events at once. From here on a set m_thread also
    // means that the lock exists, which Next and the destructor rely on.
    m_thread.reset(CreateThread(nullptr, 0, &DecodeAhead::ThreadMain, this, 0, &id));
    if (!m_thread)
        DeleteCriticalSection(&m_lock);
}

DecodeAhead::~DecodeAhead()
{
    if (!m_thread)
        return;
    {
        Guard guard(&m_lock);
        // A decoder busy with a chunk sees this before its next one; a sleeping decoder must be
        // woken to see it.
        m_stop = true;
        if (m_decoderWaiting)
            SetEvent(m_freedEvent.get());
    }
    // The thread uses the lock, the state and the input until it returns, so the lock is deleted
    // only afterwards.
    WaitForSingleObject(m_thread.get(), INFINITE);
    DeleteCriticalSection(&m_lock);
}

DecodeAhead::Chunk DecodeAhead::Next()
{
    const std::size_t ring = m_state->dicBufSize;
    Guard guard(m_thread ? &m_lock : nullptr);
    // Asking for the next chunk gives back the previous one, whose bytes may be overwritten from
    // now on.
    m_consumed += m_handedOut;
    m_handedOut = 0;
    if (!m_thread && m_decoded == m_consumed && !m_finished) {
        try {
            std::size_t produced = DecodeNextChunk();
            m_decoded += produced;
            m_finished = produced == 0;
        } catch (...) {
            m_finished = true;
            m_failure = std::current_exception();
        }
    }
    // Done before the consumer may sleep below, so both sides cannot wait for each other. With a
    // full ring of 1,048,576 bytes, the decoder is woken after four whole chunks of 131,072 have
    // been given back.
    if (m_decoderWaiting && ring - (m_decoded - m_consumed) >= WakeSpan) {
        m_decoderWaiting = false;
        SetEvent(m_freedEvent.get());
    }
    // Not entered without a thread, as the step above has either produced bytes or set m_finished.
    // The lock is released for the wait so that Run can publish, and taken again before the totals
    // are rechecked.
    while (m_decoded == m_consumed && !m_finished) {
        m_consumerWaiting = true;
        LeaveCriticalSection(&m_lock);
        WaitForSingleObject(m_decodedEvent.get(), INFINITE);
        EnterCriticalSection(&m_lock);
    }
    // Decoded bytes go out before a failure is reported. m_finished and m_failure stay set, so
    // further calls end the same way.
    if (m_decoded == m_consumed) {
        std::exception_ptr failure = m_failure;
        guard.Unlock();
        if (failure)
            std::rethrow_exception(failure);
        return Chunk{nullptr, 0};
    }
    // A chunk never crosses the ring's end. In a ring of 1,048,576 bytes, m_consumed = 1,200,000
    // gives position 151,424; with 300,000 bytes ready, 131,072 are handed out.
    const std::size_t at = static_cast<std::size_t>(m_consumed % ring);
    m_handedOut = static_cast<std::size_t>(
        std::min<uint64_t>(m_decoded - m_consumed, std::min(LzmaOutputChunkSize, ring - at)));
    return Chunk{m_state->dic + at, m_handedOut};
}

DWORD WINAPI DecodeAhead::ThreadMain(void* self)
{
    static_cast<DecodeAhead*>(self)->Run();
    return 0;
}

void DecodeAhead::Run()
{
    const std::size_t ring = m_state->dicBufSize;
    for (;;) {
        {
            // A chunk may overwrite only what the consumer has given back.
            Guard guard(&m_lock);
            while (!m_stop && ring - (m_decoded - m_consumed) < LzmaOutputChunkSize) {
                m_decoderWaiting = true;
                LeaveCriticalSection(&m_lock);
                WaitForSingleObject(m_freedEvent.get(), INFINITE);
                EnterCriticalSection(&m_lock);
            }
            if (m_stop)
                return;
        }
        // Decoded without the lock, so the consumer can keep taking chunks. Next reads only dic
        // and dicBufSize of the state, which decoding leaves unchanged.
        std::size_t produced = 0;
        std::exception_ptr failure;
        try {
            produced = DecodeNextChunk();
        } catch (...) {
            // An exception must not leave the thread, so it is kept for Next to rethrow. produced
            // is still 0 then, and nothing of the broken chunk is published.
            failure = std::current_exception();
        }
        Guard guard(&m_lock);
        m_decoded += produced;
        const bool ended = failure || produced == 0;
        if (ended) {
            m_finished = true;
            m_failure = failure;
        }
        // The end wakes the consumer whatever the amount, because no later chunk would do so.
        if (m_consumerWaiting && (ended || m_decoded - m_consumed >= WakeSpan)) {
            m_consumerWaiting = false;
            SetEvent(m_decodedEvent.get());
        }
        if (ended)
            return;
    }
}

// A declared size of 300,000 gives chunks of 131,072, 131,072 and 37,856, then 0, unless the
// ring's end cuts one shorter.
std::size_t DecodeAhead::ChunkAt(std::size_t at, uint64_t decoded) const
{
    return static_cast<std::size_t>(
        std::min<uint64_t>(m_declaredSize - decoded, std::min(LzmaOutputChunkSize, m_state->dicBufSize - at)));
}

std::size_t DecodeAhead::DecodeNextChunk()
{
    // Wraps to the start of the ring. Older bytes stay in place as history for matches until they
    // are overwritten.
    if (m_state->dicPos == m_state->dicBufSize)
        m_state->dicPos = 0;
    const SizeT start = m_state->dicPos;
    const std::size_t wanted = ChunkAt(start, m_produced);
    const SizeT limit = start + wanted;
    while (m_state->dicPos < limit) {
        std::size_t available = 0;
        const BYTE* bytes = m_input.Available(available);
        const SizeT before = m_state->dicPos;
        // Goes in as the bytes offered and comes back as the bytes used.
        SizeT consumed = available;
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToDic(m_state, limit, bytes, &consumed, LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
            throw InstallError(PayloadText::DecoderFailed(result));
        // Success without progress: the input ended (or an end marker came)
        // before the declared size. Asking again would loop for ever.
        if (m_state->dicPos == before && consumed == 0) {
            // What was decoded so far is returned as a shorter chunk; the next call makes no
            // progress from its start and throws.
            if (m_state->dicPos != start)
                break;
            throw InstallError(PayloadText::DecoderFailed(SZ_ERROR_INPUT_EOF));
        }
        m_input.Consume(consumed);
    }
    const std::size_t produced = m_state->dicPos - start;
    m_produced += produced;
    return produced;
}
