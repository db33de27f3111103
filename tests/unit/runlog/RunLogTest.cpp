// The run log sits on every output path, between a call and the caller's
// look at its last error: a write, one that fails included, leaves that
// error as it was. The failing one goes to the Unix device that is always
// full (Wine shows the Linux root as Z:): the log's first write, its header,
// made as the site is set. The log is the process's one and serves one run:
// this program is its only user.
#include "installer/common/RunLog.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RunLog, FailingWriteLeavesTheCallersLastErrorAsItWas)
{
    const std::string full = "Z:\\dev\\full";
    // The error a write to the device gives.
    RIDez::UniqueFile probe(CreateFileA(full.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(probe);
    DWORD written = 0;
    ASSERT_FALSE(WriteFile(probe.get(), "x", 1, &written, nullptr));
    const DWORD writeError = GetLastError();
    probe.reset();

    RunLog& log = RunLog::Instance();
    std::string warning;
    log.Begin("install", "installer", [&](const std::string& text) { warning = text; });
    log.SetExplicitFile(full);
    log.SetSite("Ostrane-RunLogUnit");
    EXPECT_NE(writeError, GetLastError()) << "the failed write's error reached the caller";
    log.Finish(0);
    EXPECT_NE("", warning) << "the write did not fail";
}

}  // namespace
