// Shared ground of the site scenarios: the three sites they install (the
// default site in C:\Tools, Ostrane-Lab in C:\Srv, Ostrane-Third named only
// with -site and so placed in Program Files), each removed with its Uninstall
// entry before and after every test, and Wine's own programs to look at what
// a run registered.
#pragma once

#include "tests/support/RegistrationLines.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ScenarioSite {
    std::string name;       // the Uninstall entry's key name
    std::string directory;  // where the run installs it
};

// The three sites.
ScenarioSite DefaultSite();  // Ostrane in C:\Tools
ScenarioSite LabSite();      // Ostrane-Lab in C:\Srv\Ostrane-Lab
ScenarioSite ThirdSite();    // Ostrane-Third in %ProgramFiles%\Ostrane-Third

class SitesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Removes what an installation of the site registered (its Uninstall entry
// unlocked first) and its directory.
void RemoveSite(const ScenarioSite& site);

ProcessOutput Install(const std::string& arguments);
// Every line of a completed run of the built package for the site.
std::vector<std::string> CompletedRunLines(const ScenarioSite& site);
// "Installing <dir>\<file>" for the package files and the uninstaller.
std::vector<std::string> InstallingLines(const std::string& dir);
// The rollback lines of the same files, newest first, then of the
// directories the run created (the innermost first).
std::vector<std::string> RollbackLines(const std::string& dir, const std::vector<std::string>& createdDirs);
// The uninstall parameter string a completed run stores: the commands of
// every action before the registration (the start-menu folder it created
// among them), then the entry's own. createdDirs are the directories of the
// installation the run created, the innermost first.
std::string ExpectedUninstallParam(const ScenarioSite& site, const std::vector<std::string>& createdDirs);

// Wine's list of installed programs, one "key|||display name" per line.
std::vector<std::string> WineInstalledPrograms();
// The value lines of `reg query` for a key below HKLM, as the 32-bit
// reg.exe prints them; empty when the key is missing.
std::vector<std::string> RegQueryValueLines(const std::string& keyPath);
bool RegQuerySucceeds(const std::string& keyPath);

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);
