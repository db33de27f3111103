// The folders in which a replacement keeps the old site aside
// ("C:\~<directory name>.kept", then ".2" to ".10"), removed with what they
// hold. A test whose site had a file held open during a replacement leaves
// one behind, queued only for a restart that the test's guard of the
// pending deletions then cancels.
#pragma once

#include <string>
#include <vector>

// The eleven names for a site directory's last component, first one first.
std::vector<std::string> HoldingFolderNames(const std::string& directoryName);

void RemoveHoldingFolders(const std::string& directoryName);
