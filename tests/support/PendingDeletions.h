// The system's pending-deletion list ("PendingFileRenameOperations") in
// tests that make a program schedule deletions: saved and put back around a
// test, and searched for one path.
#pragma once

#include <string>
#include <vector>

// The value "PendingFileRenameOperations" as found at construction, put back
// at destruction.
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
