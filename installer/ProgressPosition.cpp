/*
 * Turns decoded bytes and later steps into a bar position, and spaces out the window's updates.
 */
#include "installer/ProgressPosition.h"

void ProgressPosition::PackageDecoded(uint64_t decoded, uint64_t declared)
{
    if (declared == 0 || decoded >= declared) {
        m_filesWritten = true;
        Advance(FilesShare);
        return;
    }
    // In floating point: decoded * FilesShare could overflow 64 bits.
    const double share = static_cast<double>(decoded) * FilesShare / static_cast<double>(declared);
    // Capped at 899, so rounding cannot show the files as finished early.
    Advance(share < FilesShare ? static_cast<int>(share) : FilesShare - 1);
}

void ProgressPosition::StepDone()
{
    // Steps of 12 lead from 900 to 996; a ninth would pass 1000 and is dropped.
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
