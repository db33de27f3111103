// The shell's first load, begun beside the decoding. Finding the start menu
// and the administrative tools folder loads the shell, which brings up the
// window system and costs more than all else a run does before its first
// file; the checks of the target location ask for those folders before
// anything is written. Asked on a thread of their own as soon as the run is
// known to install, they are ready, or nearly, by the time the checks come.
#pragma once

#include "rudaz/Handles.h"

// Contract: Start asks for the folders on a thread of its own (nothing is
// started when the thread cannot be); Wait returns once that thread is done,
// at once when none was started. Until Wait has returned nothing else may
// ask for a special folder: the answers are cached without a lock. The
// destructor waits too. What the thread finds is thrown away; only the load
// and the caches stay.
class ShellFoldersAhead {
public:
    ShellFoldersAhead() = default;
    ~ShellFoldersAhead() { Wait(); }
    ShellFoldersAhead(const ShellFoldersAhead&) = delete;
    ShellFoldersAhead& operator=(const ShellFoldersAhead&) = delete;

    void Start();
    void Wait();

private:
    RIDez::UniqueHandle m_thread;
};
