// A started process and every process descended from it, told apart by the
// parent id that each process records when it is created. The Windows 95
// family has neither job objects nor a way to count an object's handles, but
// it has the Toolhelp snapshot, which lists every process with its parent.
// A descendant is known from the first snapshot that shows it, and a handle
// kept to it holds its id, so that no later process can take that id over
// and pass for it; a process that starts and ends between two looks is not
// seen, nor is what it started.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <vector>

class ProcessFamily {
public:
    // root: the started process, whose handle its starter keeps open.
    explicit ProcessFamily(DWORD rootId);

    // True while a descendant of the root runs. The root itself is not
    // asked: its starter waits for it. True as well when the system cannot
    // list its processes, as if nothing were known.
    bool AnyDescendantAlive();

private:
    struct Member {
        DWORD id;
        RIDez::UniqueHandle process;  // null when it could not be opened
    };

    bool Known(DWORD id) const;

    DWORD m_rootId;
    std::vector<Member> m_descendants;
};
