// What the action tests share: a scratch folder on drive C cleaned before
// and after each test, the settings of a fresh unattended run, the console
// lines an action writes, and (from tests/support) the system's
// pending-deletion list saved and put back.
#pragma once

#include "ZeDezOva/Exceptions.h"
#include "rudaz/Handles.h"
#include "tests/support/ExitCodeOf.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const char* const ScratchRoot;  // C:\OstraneActionTests

// Fixture: empty scratch folder, default settings (unattended, no flags).
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static std::string Scratch(const std::string& relative);
};
