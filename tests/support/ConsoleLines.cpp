/*
 * Builds expected console output as plain string lists in the order of the arguments, so that a
 * scenario can join parts and compare them as one run.
 */
#include "tests/support/ConsoleLines.h"

std::vector<std::string> InstallingLines(const std::string& dir, const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    for (const auto& name : names)
        lines.push_back("Installing " + dir + "\\" + name);
    return lines;
}

std::vector<std::string> RollbackLines(const std::string& dir, const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    // With dir C:\Site, the name a.txt gives C:\Site\a.txt and an empty name gives C:\Site without
    // a trailing backslash.
    for (const auto& name : names)
        lines.push_back("Rollback: removing previously created " + dir + (name.empty() ? "" : "\\" + name));
    return lines;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
