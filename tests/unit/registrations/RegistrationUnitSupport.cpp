/*
 * Puts the global settings back to their defaults and remakes an empty scratch folder around a
 * test; Scratch only joins a name to that folder's path and creates nothing.
 */
#include "tests/unit/registrations/RegistrationUnitSupport.h"

#include "installer/common/InstallSettings.h"

namespace {

const char* const ScratchRoot = "C:\\OstraneRegistrationUnits";

}  // namespace

void RegistrationActionTest::SetUp()
{
    g_settings = InstallSettings();
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr)) << GetLastError();
}

void RegistrationActionTest::TearDown()
{
    RemoveTree(ScratchRoot);
    g_settings = InstallSettings();
}

std::string RegistrationActionTest::Scratch(const std::string& relative)
{
    return std::string(ScratchRoot) + "\\" + relative;
}
