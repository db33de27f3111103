// The system's list of deletions pending for the next restart, kept as a
// test found it: tests that queue or cancel deletions put the list back.
#pragma once

#include <string>
#include <vector>

// The value "PendingFileRenameOperations" as found at construction, put back
// at destruction; Entries() reads the current list.
class PendingDeletionsGuard {
public:
    PendingDeletionsGuard();
    ~PendingDeletionsGuard();
    // True when the list holds a deletion (empty target) of path.
    static bool HasDeletionOf(const std::string& path);

private:
    bool m_existed = false;
    std::vector<char> m_value;
};
