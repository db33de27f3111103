// The shell's first load, begun beside the decoding. Finding the start menu
// and the administrative tools folder loads the shell, which brings up the
// window system and costs more than all else a run does before its first
// file; the checks of the target location ask for those folders before
// anything is written. Done on a thread of its own as soon as the run is
// known to install, it is done, or nearly, by the time the main thread comes
// to the checks. The component libraries of the shortcuts are not loaded
// ahead: loaded while the decoder's dictionary is held, their memory would
// add to the run's peak, and the first shortcut loads them once the
// dictionary is gone.
#pragma once

#include "rudaz/Handles.h"

// Contract: Start asks for the folders on a thread of its own (nothing is
// started when the thread or its event cannot be made); WaitForFolders
// returns once the folders are done, at once when nothing was started. Until
// it has returned nothing else may ask for a special folder: the answers are
// cached without a lock. The destructor waits for the thread. What the
// thread finds is thrown away, its failures with it; only the loaded
// libraries and the caches stay.
class ShellAhead {
public:
    ShellAhead() = default;
    ~ShellAhead();
    ShellAhead(const ShellAhead&) = delete;
    ShellAhead& operator=(const ShellAhead&) = delete;

    void Start();
    void WaitForFolders();

private:
    RIDez::UniqueHandle m_foldersDone;
    RIDez::UniqueHandle m_thread;
};
