#include "tests/e2e/install/InstallFixture.h"

#include "actions/RebootDelete.h"
#include "installer/common/UninstallEntry.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"
#include "tools/packer/PayloadWriter.h"

#include <windows.h>

void InstallFixture::SetUp()
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(ScenarioSite));
    RemoveTree(ScratchRoot);
    ASSERT_TRUE(CreateDirectoryA(ScratchRoot, nullptr));
}

void InstallFixture::TearDown()
{
    m_variant.reset();
    RemoveTree(ScratchRoot);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(ScenarioSite));
}

void InstallFixture::RemoveInstalledSite(const std::string& dir)
{
    RemoveTree(dir);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(ScenarioSite));
}

void InstallFixture::UseDoublePayload(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
    ASSERT_FALSE(doubleProgram.empty());
    Packer::Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
    for (const auto& file : files)
        Packer::AppendFile(stream, file.first, Packer::Bytes(file.second.begin(), file.second.end()));
    if (!m_variant)
        m_variant = std::make_unique<InstallerVariant>("OstraneInstallerE2E.exe");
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

std::vector<std::string> InstallingLines(const std::string& dir, const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    for (const auto& name : names)
        lines.push_back("Installing " + dir + "\\" + name);
    return lines;
}

std::vector<std::string> RollbackLines(const std::string& dir, const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    for (const auto& name : names)
        lines.push_back("Rollback: removing previously created " + dir + (name.empty() ? "" : "\\" + name));
    return lines;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
