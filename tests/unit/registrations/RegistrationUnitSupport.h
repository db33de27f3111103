// What the registration action tests share: a scratch folder on drive C and
// the settings of a fresh unattended run, both reset before and after each
// test, and the system's pending-deletion list put back as it was.
#pragma once

#include "tests/support/ExitCodeOf.h"
#include "tests/support/PendingDeletions.h"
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
    PendingDeletionsGuard m_pending;
};
