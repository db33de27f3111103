#include "installer/ProgressPosition.h"

void ProgressPosition::RemovalStarted(int expectedLines)
{
    m_removalLines = 0;
    m_removalExpected = expectedLines > 0 ? expectedLines : 1;
    // A bar that stays empty looks hung.
    Advance(RemovalStart);
}

void ProgressPosition::RemovalEnded()
{
    m_removalExpected = 0;
    Advance(RemovalShare);
    m_filesStart = m_position < FilesShare ? m_position : FilesShare - 1;
}

void ProgressPosition::PackageDecoded(uint64_t decoded, uint64_t declared)
{
    if (declared == 0 || decoded >= declared) {
        m_filesWritten = true;
        Advance(FilesShare);
        return;
    }
    // In floating point: decoded * FilesShare could overflow 64 bits.
    const double share =
        m_filesStart + static_cast<double>(decoded) * (FilesShare - m_filesStart) / static_cast<double>(declared);
    Advance(share < FilesShare ? static_cast<int>(share) : FilesShare - 1);
}

void ProgressPosition::StepDone()
{
    if (m_removalExpected > 0) {
        // More lines than expected keep the bar short of the removal's end,
        // which only the end of the removal reaches.
        ++m_removalLines;
        const int done = m_removalLines < m_removalExpected ? m_removalLines : m_removalExpected;
        const int position = RemovalStart + (RemovalShare - RemovalStart) * done / (m_removalExpected + 1);
        Advance(position);
        return;
    }
    if (m_filesWritten)
        Advance(m_position + LaterStepShare < Range ? m_position + LaterStepShare : m_position);
}

void ProgressPosition::Finish() { Advance(Range); }

void ProgressPosition::Advance(int position)
{
    if (position > m_position)
        m_position = position;
}

bool UpdateThrottle::Due(uint32_t now)
{
    // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (m_started && now - m_last < m_interval)
        return false;
    m_started = true;
    m_last = now;
    return true;
}
