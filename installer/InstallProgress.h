// The progress of an interactive installation shown in its progress window:
// the last line that is not empty, the run's own (WriteLine) or a child
// program's (NoteChildLine), becomes the step text; a replaced site's
// removal (its lines), the package writer's decoded bytes
// and the steps after the files move the bar. Updates while the files are
// written are throttled, so the window costs the writer next to nothing.
// While the run waits for a program it started, the window's messages are
// handled, so it stays painted and answers. An unattended run has no window
// and is not touched.
#pragma once

#include "ui/ProgressWindow.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ProgressPosition;
class UpdateThrottle;

// Contract: one at a time. In interactive mode the constructor opens the
// window and makes it the owner of the message boxes; the destructor closes
// it and gives the boxes back their lack of an owner. In unattended mode
// both do nothing.
class InstallProgress {
public:
    InstallProgress();
    ~InstallProgress();
    InstallProgress(const InstallProgress&) = delete;
    InstallProgress& operator=(const InstallProgress&) = delete;

    // Around the old site's removal in a replacement, which is expected to
    // write about `expectedLines` lines.
    static void RemovalStarted(int expectedLines);
    static void RemovalEnded();
    // For the package writer (PayloadProgressHook).
    static void PackageDecoded(uint64_t decoded, uint64_t declared);
    // Fills the bar, before the completion box.
    static void Finish();

private:
    static void LineWritten(const std::string& line);
    // On a thread that reads a child's output: kept for the run's thread,
    // which is woken to show it.
    static void ChildLineWritten(const std::string& line);
    static void HandleWindowMessages();
    void Update(bool force);

    std::unique_ptr<ProgressWindow> m_window;
    std::unique_ptr<ProgressPosition> m_position;
    std::unique_ptr<UpdateThrottle> m_throttle;
    std::string m_line;  // the last console line that is not empty, as written
    // A child's lines not yet shown, handed over under the lock.
    CRITICAL_SECTION m_childLinesLock;
    std::vector<std::string> m_childLines;
};
