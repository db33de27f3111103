/*
 * Clears a scratch folder before and after each test and runs the installer for it.
 * UseDoublePayload and ReplaceUninstaller edit one shared variant, created by whichever is called
 * first, and InstallerPath returns that variant as soon as it exists. A test therefore changes the
 * variant first and calls Install afterwards; without a change, Install runs the built program.
 */
#include "tests/e2e/install/InstallFixture.h"

#include "actions/RebootDelete.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tools/packer/PayloadWriter.h"

#include <windows.h>

namespace {

// Every scenario installs the named site below the scratch folder.
const std::string SiteDir = std::string(ScratchRoot) + "\\" + ScenarioSite;

}  // namespace

void InstallFixture::SetUp()
{
    RemoveSiteRegistrations(SiteDir, ScenarioSite);
    RemoveTree(ScratchRoot);
    // CreateDirectoryA fails on an existing directory, so a leftover tree that could not be
    // removed stops the test before its body runs.
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr));
}

void InstallFixture::TearDown()
{
    m_variant.reset();
    RemoveSiteRegistrations(SiteDir, ScenarioSite);
    RemoveTree(ScratchRoot);
}

void InstallFixture::RemoveInstalledSite(const std::string& dir)
{
    RemoveSiteRegistrations(dir, ScenarioSite);
    RemoveTree(dir);
}

void InstallFixture::UseDoublePayload(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
    ASSERT_FALSE(doubleProgram.empty());
    Packer::Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
    std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
    Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
    // Names go in as given, so a test can pass "..\escape.txt" to see the installer refuse it.
    for (const auto& file : files)
        Packer::AppendFile(stream, file.first, Packer::Bytes(file.second.begin(), file.second.end()));
    if (!m_variant)
        m_variant = std::make_unique<InstallerVariant>("OstraneInstallerE2E.exe");
    // The stream starts empty on each call, so a second call replaces the earlier payload instead
    // of adding to it.
    m_variant->ReplaceResource("BINARY", 130, Packer::CompressLzmaAlone(stream, 1u << 20));
}

void InstallFixture::ReplaceUninstaller(const std::vector<uint8_t>& data)
{
    if (!m_variant)
        m_variant = std::make_unique<InstallerVariant>("OstraneInstallerE2E.exe");
    m_variant->ReplaceResource("BINARY", 110, data);
}

std::string InstallFixture::InstallerPath() const
{
    return m_variant ? m_variant->Path() : BuildPath("OstraneInstaller.exe");
}

ProcessOutput InstallFixture::Install(const std::string& arguments)
{
    return RunCapture(Quoted(InstallerPath()) + " " + arguments);
}
