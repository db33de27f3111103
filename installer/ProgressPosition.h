// Where the progress bar of an interactive installation stands, apart from
// any window: the package's files take the bar as far as FilesShare in
// proportion to the decoded bytes against the size the package declares,
// the steps after the files share the rest, and only the end fills it. A
// replacement's removal of the old site comes first and has a share of its
// own, RemovalShare, taken line by line against the lines it is expected to
// write; the files then start where it ended. The position never goes back.
#pragma once

#include <cstdint>

class ProgressPosition {
public:
    static constexpr int Range = 1000;
    // The files' part of the bar; a ninth of the declared size again is left
    // for the registrations and the server's own set-up after them.
    static constexpr int FilesShare = 900;
    // Each step after the files takes this much, up to the last one short of the end.
    static constexpr int LaterStepShare = (Range - FilesShare) / 8;
    // The old site's removal, before the files; it starts at RemovalStart,
    // so the bar shows at once that the work has begun.
    static constexpr int RemovalShare = 100;
    static constexpr int RemovalStart = RemovalShare / 5;

    // The removal begins; it is expected to write about `expectedLines`.
    void RemovalStarted(int expectedLines);
    void RemovalEnded();
    void PackageDecoded(uint64_t decoded, uint64_t declared);
    // A line written: counts during the removal and once the files are written.
    void StepDone();
    void Finish();

    int Position() const { return m_position; }
    bool Removing() const { return m_removalExpected > 0; }
    bool FilesWritten() const { return m_filesWritten; }

private:
    void Advance(int position);

    int m_position = 0;
    bool m_filesWritten = false;
    int m_filesStart = 0;
    int m_removalLines = 0;     // written so far
    int m_removalExpected = 0;  // 0: no removal running
};

// Whether a throttled update is due at `now` (milliseconds, wrapping like
// GetTickCount): the first one is, later ones only interval after the last.
class UpdateThrottle {
public:
    explicit UpdateThrottle(uint32_t intervalMs) : m_interval(intervalMs) {}
    bool Due(uint32_t now);

private:
    uint32_t m_interval;
    uint32_t m_last = 0;
    bool m_started = false;
};
