#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/HandleText.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string Command(const char* name, const std::string& argument)
{
    return std::string(" \"-") + name + "=" + argument + "\"";
}

}  // namespace

ResultChannel::ResultChannel()
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    m_block.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, 4, nullptr));
    m_done.reset(CreateEventA(&inherit, TRUE, FALSE, nullptr));
    EXPECT_TRUE(m_block && m_done);
    RIDez::UniqueMapView view(MapViewOfFile(m_block.get(), FILE_MAP_WRITE, 0, 0, 4));
    if (view)
        *static_cast<DWORD*>(view.get()) = 0xDEADBEEF;
}

std::string ResultChannel::Arguments() const
{
    return " -result=" + HandleText(m_block.get()) + " -done=" + HandleText(m_done.get());
}

DWORD ResultChannel::WaitForResult(DWORD timeoutMs)
{
    if (WaitForSingleObject(m_done.get(), timeoutMs) != WAIT_OBJECT_0)
        return ~0u;
    RIDez::UniqueMapView view(MapViewOfFile(m_block.get(), FILE_MAP_READ, 0, 0, 4));
    return view ? *static_cast<const DWORD*>(view.get()) : ~0u;
}

std::string UninstFixture::SiteDir() { return std::string(UninstScratch) + "\\" + UninstSite; }

std::string UninstFixture::EntryKey() { return std::string(kUninstallKey) + "\\" + UninstSite; }

std::string UninstFixture::EntryKeyText() { return "HKEY_LOCAL_MACHINE\\" + EntryKey(); }

std::string UninstFixture::UninstallString() { return Quoted(SiteFile("uninst.exe")) + " " + UninstSite + " "; }

void UninstFixture::SetUpTestSuite() { StartDesktopQuietly(); }

void UninstFixture::SetUp()
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, EntryKey().c_str());
    RemoveTree(UninstScratch);
    ASSERT_TRUE(CreateDirectoryA(UninstScratch, nullptr));
}

void UninstFixture::TearDown()
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, EntryKey().c_str());
    RemoveTree(UninstScratch);
}

void UninstFixture::SetEntryValue(const char* name, const std::string& text)
{
    if (text.empty()) {
        RIDez::UniqueRegKey key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryKey().c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
            RegDeleteValueA(key.get(), name);
        return;
    }
    SetRegistryString(HKEY_LOCAL_MACHINE, EntryKey(), name, text);
}

void UninstFixture::InstallSite(const std::vector<std::string>& dataFiles)
{
    ASSERT_TRUE(CreateDirectoryA(SiteDir().c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(BuildPath("uninst.exe").c_str(), SiteFile("uninst.exe").c_str(), FALSE));
    WriteWholeFile(SiteFile("Ostrane.exe"), "main");
    std::string params = Command("delDir", SiteDir());
    for (const std::string& name : dataFiles) {
        WriteWholeFile(SiteFile(name), name);
        params += Command("delFile", SiteFile(name));
    }
    params += Command("delMainFile", SiteFile("Ostrane.exe")) + Command("delFile", SiteFile("uninst.exe")) +
              Command("delRegKey", EntryKeyText());
    SetEntryValue("DisplayName", std::string("Tessaro ") + UninstSite + " 4.26 (remove only)");
    SetEntryValue("DisplayIcon", SiteFile("uninst.exe"));
    SetEntryValue("UninstallString", UninstallString());
    SetEntryValue("UninstallParam", params);
    SetEntryValue("InstallDir", SiteDir());
    SetEntryValue("Version", "4.26");
}

std::vector<std::string> UninstFixture::RemovalLines(const std::vector<std::string>& dataFiles)
{
    std::vector<std::string> lines = {
        "Installation information loaded succesfully.",
        "Deleting main file '" + SiteFile("Ostrane.exe") + "' succeeded.",
    };
    for (const std::string& name : dataFiles)
        lines.push_back("Deleting file '" + SiteFile(name) + "' succeeded.");
    lines.push_back("Deleting file '" + SiteFile("uninst.exe") + "' succeeded.");
    lines.push_back("Removing directory '" + SiteDir() + "' succeeded.");
    // The entry goes last, so that a stopped removal can be run again.
    lines.push_back("Deleting registry key '" + EntryKeyText() + "' succeeded.");
    lines.push_back("Uninstall completed.");
    return lines;
}
