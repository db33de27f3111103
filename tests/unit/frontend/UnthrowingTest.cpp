// The places that must not throw: what they catch goes into the run's log,
// with where it was caught, and goes no further.
#include "installer/common/RunLog.h"
#include "installer/common/Unthrowing.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(WithoutThrowing, WhatIsCaughtIsNotedInTheRunsLogWithWhere)
{
    char folder[MAX_PATH] = {};
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, folder));
    // GetTempPathA ends its result with a backslash, so the file name is appended directly.
    const std::string path = std::string(folder) + "unthrowing-test.log";
    // A log left by an aborted run must not add its notes to those compared below.
    DeleteFileA(path.c_str());
    // WithoutThrowing is handed no log, so its notes reach the file through this shared instance.
    RunLog& log = RunLog::Instance();
    log.Begin("install", "installer", nullptr);
    log.SetExplicitFile(path);
    log.SetSite("Ostrane");

    bool after = false;
    WithoutThrowing("FirstPlace::Undo", [] { throw std::runtime_error("the key is gone"); });
    // An int carries no message, so the note has fixed words in place of the what() text.
    WithoutThrowing("SecondPlace", [] { throw 7; });
    WithoutThrowing("ThirdPlace", [&] { after = true; });
    log.Finish(0);

    EXPECT_TRUE(after);
    const std::vector<std::string> lines = SplitLines(ReadWholeFile(path));
    const std::vector<std::string> notes = {"[note] Caught in FirstPlace::Undo: the key is gone",
                                            "[note] Caught in SecondPlace: an exception of no known type"};
    std::vector<std::string> found;
    // rfind with position 0 matches only at the line's start; other log lines are passed over.
    for (const std::string& line : lines)
        if (line.rfind("[note] ", 0) == 0)
            found.push_back(line);
    // Comparing whole vectors also checks order and count: a note from ThirdPlace, which throws
    // nothing, would fail here.
    EXPECT_EQ(notes, found) << ReadWholeFile(path);
    DeleteFileA(path.c_str());
}

}  // namespace
