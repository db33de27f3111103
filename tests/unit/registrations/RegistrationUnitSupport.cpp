#include "tests/unit/registrations/RegistrationUnitSupport.h"

#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"

namespace {

const char* const ScratchRoot = "C:\\OstraneRegistrationUnits";

}  // namespace

void RegistrationActionTest::SetUp()
{
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr)) << GetLastError();
}

void RegistrationActionTest::TearDown()
{
    RemoveTree(ScratchRoot);
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
}

std::string RegistrationActionTest::Scratch(const std::string& relative)
{
    return std::string(ScratchRoot) + "\\" + relative;
}
