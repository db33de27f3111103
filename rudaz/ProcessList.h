// The processes of the system, each with its parent, as the Toolhelp
// functions list them. Windows NT 4.0 has no Toolhelp functions, so they are
// looked up at run time, never imported; there nothing can be listed.
#pragma once

#include <windows.h>

#include <vector>

namespace RIDez {

struct ListedProcess {
    DWORD id;
    DWORD parentId;
};

// Every process of the system with its parent; false when they cannot be
// listed (processes is then left as it was).
bool ListProcesses(std::vector<ListedProcess>& processes);

}  // namespace RIDez
