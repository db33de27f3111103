// What the registration action tests share: a scratch folder on drive C and
// the settings of a fresh unattended run, both reset before and after each
// test; the system's pending-deletion list put back as it was; and the exit
// code a step ends the run with.
#pragma once

#include "ZeDezOva/Exceptions.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

class RegistrationActionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static std::string Scratch(const std::string& relative);

private:
    bool m_pendingExisted = false;
    std::vector<char> m_pending;
};

// The code of the SilentExit the body throws, or -1 when it returns.
template <typename Body>
long ExitCodeOf(Body body)
{
    try {
        body();
    } catch (const SilentExit& e) {
        return static_cast<long>(e.ExitCode());
    }
    return -1;
}

// True when "PendingFileRenameOperations" holds a deletion of path.
bool DeletionPending(const std::string& path);
