// Which services name a program that is gone: the binary path must run that
// very program, not one whose path merely begins the same way.
#include "uninst/OrphanRegistrations.h"

#include <gtest/gtest.h>

namespace {

TEST(BinaryPathRuns, MatchesTheProgramQuotedOrFollowedByABlankOnly)
{
    const std::string program = "C:\\Srv\\Ostrane-Lab\\Ostrane.exe";
    const struct {
        const char* binaryPath;
        bool runs;
    } cases[] = {
        {"\"C:\\Srv\\Ostrane-Lab\\Ostrane.exe\" -runService", true},
        {"\"c:\\srv\\ostrane-lab\\OSTRANE.EXE\"", true},  // case is ignored
        {"C:\\Srv\\Ostrane-Lab\\Ostrane.exe -runService", true},
        {"C:\\Srv\\Ostrane-Lab\\Ostrane.exe", true},
        // another program in the same place, or beside it
        {"C:\\Srv\\Ostrane-Lab\\Ostrane.exe2 -runService", false},
        {"\"C:\\Srv\\Ostrane-Lab\\Ostrane.exe2\"", false},
        {"\"C:\\Srv\\Ostrane-Lab\\Ostrane.exe", false},  // no closing quote
        {"C:\\Srv\\Ostrane-Lab2\\Ostrane.exe", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.runs, BinaryPathRuns(c.binaryPath, program)) << c.binaryPath;
    EXPECT_FALSE(BinaryPathRuns("\"\" -x", ""));
}

}  // namespace
