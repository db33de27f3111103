/*
 * Sets up and clears the ground for tests that run the installer for real. SetUp and TearDown
 * share one removal of both sites, so a test starts clean even after a run that broke off. A test
 * may call UsePayload to have Install run its own variant; otherwise Install runs the built
 * installer.
 */
#include "tests/e2e/registrations/RegistrationFixture.h"

#include "actions/RebootDelete.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tools/packer/PayloadWriter.h"

#include <windows.h>

const SiteUnderTest& DefaultSite()
{
    static const SiteUnderTest site{std::string(ScratchRoot) + "\\Tools", "Ostrane"};
    return site;
}

const SiteUnderTest& NamedSite()
{
    static const SiteUnderTest site{std::string(ScratchRoot) + "\\Ostrane-Lab", "Ostrane-Lab"};
    return site;
}

namespace {

// Covers both sites whichever one the test used.
void RemoveEverything()
{
    for (const SiteUnderTest* site : {&DefaultSite(), &NamedSite()}) {
        RemoveSiteRegistrations(site->dir, site->site);
        CancelDeleteOnReboot(site->dir);
        CancelDeleteOnReboot(StartMenuFolderOf(site->site));
    }
    RemoveTree(ScratchRoot);
}

}  // namespace

void RegistrationRun::SetUp()
{
    RemoveEverything();
    // Fails if the scratch folder still exists, so a leftover tree stops the test before its body
    // runs.
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr));
}

void RegistrationRun::TearDown()
{
    m_variant.reset();
    RemoveEverything();
}

void RegistrationRun::UsePayload(const PayloadFiles& files)
{
    Packer::Bytes stream;
    for (const auto& file : files)
        Packer::AppendFile(stream, file.first, Packer::Bytes(file.second.begin(), file.second.end()));
    // One variant serves the whole test; a later call only replaces its payload.
    if (!m_variant)
        m_variant = std::make_unique<InstallerVariant>("OstraneInstallerRegistrations.exe");
    m_variant->ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
}

ProcessOutput RegistrationRun::Install(const SiteUnderTest& site, const std::string& extraArguments)
{
    std::string installer = m_variant ? m_variant->Path() : BuildPath("OstraneInstaller.exe");
    // The extra arguments are appended as they are and need their own leading space, as in "
    // -force".
    return RunCapture(Quoted(installer) + " -installDir=" + site.dir + " -acceptEULA" + extraArguments);
}

std::string StagedBytes(const std::string& name) { return ReadWholeFile(BuildPath("package-stage\\" + name)); }

PayloadFiles DoublePayload(const std::string& exitCodes, const std::vector<std::string>& staged)
{
    // The order matters: tests expect installation lines in this order and rollback lines in
    // reverse.
    PayloadFiles files{{"Ostrane.exe", ReadWholeFile(BuildPath("OstraneDouble.exe"))}};
    if (!exitCodes.empty())
        files.push_back({"Ostrane.exitcodes", exitCodes});
    for (const auto& name : staged)
        files.push_back({name, StagedBytes(name)});
    return files;
}

std::string ExePath(const SiteUnderTest& site) { return site.dir + "\\Ostrane.exe"; }
std::string DllPath(const SiteUnderTest& site) { return site.dir + "\\OstraneCfgManip.dll"; }
