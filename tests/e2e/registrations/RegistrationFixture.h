// Ground shared by the registration scenarios: a scratch folder on C:, the
// two sites they install (the default site in an arbitrary directory and a
// named one), installer variants whose payload a test composes, the console
// lines of the registration steps, and the removal of everything a run may
// have registered, before and after each test.
#pragma once

#include "tests/support/ConsoleLines.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/RegistrationLines.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr char ScratchRoot[] = "C:\\OstraneRegistrationsE2E";

struct SiteUnderTest {
    std::string dir;
    std::string site;
};
// ScratchRoot\Tools: a directory that does not name a site, so the default site.
const SiteUnderTest& DefaultSite();
// ScratchRoot\Ostrane-Lab.
const SiteUnderTest& NamedSite();

using PayloadFiles = std::vector<std::pair<std::string, std::string>>;

class RegistrationRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The payload of a variant installer: the given files, in this order.
    void UsePayload(const PayloadFiles& files);
    // Runs the installer (the variant once a payload was set, else the built
    // one) with "-installDir=<dir> -acceptEULA" and the extra arguments.
    ProcessOutput Install(const SiteUnderTest& site, const std::string& extraArguments = "");

    std::unique_ptr<InstallerVariant> m_variant;
};

// Files for a payload: the server test double as Ostrane.exe with its exit
// codes ("service=1\r\n"; empty for none), then the staged package files
// named in `staged`.
PayloadFiles DoublePayload(const std::string& exitCodes, const std::vector<std::string>& staged);
std::string StagedBytes(const std::string& name);

std::string ExePath(const SiteUnderTest& site);
std::string DllPath(const SiteUnderTest& site);
