// The shell's first load, begun beside the decoding. Finding the start menu
// and the administrative tools folder loads the shell, which brings up the
// window system and costs more than all else a run does before its first
// file; the checks of the target location ask for those folders before
// anything is written. The first shortcut, much later, would load the
// component libraries and make the first link object of the process. Done on
// a thread of their own as soon as the run is known to install, both are
// ready, or nearly, by the time the main thread comes to them.
#pragma once

#include "rudaz/Handles.h"

// Contract: Start asks for the folders, then makes one link object, never
// saved, on a thread of its own (nothing is started when the thread or its
// event cannot be made); WaitForFolders returns once the folders are done,
// at once when nothing was started. Until it has returned nothing else may
// ask for a special folder: the answers are cached without a lock. The link
// object is not waited for but by the destructor. What the thread finds is
// thrown away, its failures with it; only the loaded libraries and the
// caches stay.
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
