// The system's list of deletions at the next restart
// ("PendingFileRenameOperations"), read straight from the registry so that a
// test sees what any other program would, and saved and put back around a
// test that makes the product change it.
#pragma once

#include <string>
#include <vector>

// The value as found at construction, put back at destruction.
class PendingDeletionsGuard {
public:
    PendingDeletionsGuard();
    ~PendingDeletionsGuard();
    PendingDeletionsGuard(const PendingDeletionsGuard&) = delete;
    PendingDeletionsGuard& operator=(const PendingDeletionsGuard&) = delete;

    // True when the list holds a deletion (empty target) of path.
    static bool HasDeletionOf(const std::string& path);

    // The paths of the deletions (empty target), without their "\??\"
    // prefix, in order, as Wine's own reg.exe shows the list.
    static std::vector<std::string> DeletionsAsRegExeShowsThem();

private:
    bool m_existed = false;
    std::vector<char> m_value;
};
