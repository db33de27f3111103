/*
 * Derives the folder names from one directory name and removes each tree: for Site, C:\~Site.kept,
 * then C:\~Site.kept.2 up to C:\~Site.kept.10.
 */
#include "tests/support/HoldingFolders.h"

#include "tests/support/TestFiles.h"

std::vector<std::string> HoldingFolderNames(const std::string& directoryName)
{
    const std::string first = "C:\\~" + directoryName + ".kept";
    std::vector<std::string> names = {first};
    for (int i = 2; i <= 10; ++i)
        names.push_back(first + "." + std::to_string(i));
    return names;
}

void RemoveHoldingFolders(const std::string& directoryName)
{
    for (const std::string& name : HoldingFolderNames(directoryName))
        RemoveTree(name);
}
