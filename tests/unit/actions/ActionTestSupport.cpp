/*
 * Starts each action test from a freshly made scratch folder, default settings and restarted
 * uninstall parameters, then resets them afterwards, because settings and journal are global and
 * would otherwise carry over into the next test.
 */
#include "tests/unit/actions/ActionTestSupport.h"

#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"

const char* const ScratchRoot = "C:\\OstraneActionTests";

void ActionTest::SetUp()
{
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr)) << GetLastError();
}

void ActionTest::TearDown()
{
    RemoveTree(ScratchRoot);
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
}

std::string ActionTest::Scratch(const std::string& relative) { return std::string(ScratchRoot) + "\\" + relative; }
