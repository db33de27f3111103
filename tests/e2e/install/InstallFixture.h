// Shared ground of the installation scenarios: a scratch folder on C:, an
// installer variant whose payload a test composes from named files, and the
// expected console lines of the steps every run shares.
#pragma once

#include "tests/support/ConsoleLines.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/RegistrationLines.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr char ScratchRoot[] = "C:\\OstraneInstallE2E";
// The site every scenario installs; its Uninstall entry is removed before
// and after each test, so no run finds it installed already.
constexpr char ScenarioSite[] = "Ostrane-Lab";


class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A payload of the server test double, installed as Ostrane.exe, the
    // package's configuration server and the given files, in this order.
    // Ostrane.exitcodes in `files` tells the double what to answer.
    void UseDoublePayload(const std::vector<std::pair<std::string, std::string>>& files);
    // Replaces resource 110 (the compressed uninstaller) of the variant.
    void ReplaceUninstaller(const std::vector<uint8_t>& data);

    // Runs the installer (the variant once a payload was set, else the built
    // one) with the given arguments after the program path.
    ProcessOutput Install(const std::string& arguments);

    std::string InstallerPath() const;
    // Removes the scenario site's directory and its Uninstall entry, as
    // between two runs of one test.
    static void RemoveInstalledSite(const std::string& dir);

    std::unique_ptr<InstallerVariant> m_variant;
};
