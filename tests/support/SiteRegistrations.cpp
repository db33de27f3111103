/*
 * Finds, reads back and removes the traces of an installed site on the machine. The path helpers
 * compute where the folder, the link and the class key lie, and RemoveSiteRegistrations uses the
 * same helpers to clear them, so lookup and cleanup agree on the places. Registry values are read
 * through the output of reg.exe, while key checks, access lists and deletions go straight to the
 * Win32 API.
 */
#include "tests/support/SiteRegistrations.h"

#include "ZeDezOva/TextConversion.h"
#include "installer/common/UninstallEntry.h"
#include "package/ServiceName.h"
#include "package/cfgmanip/CfgManipInterface.h"
#include "rudaz/ComOwners.h"
#include "rudaz/Handles.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"
#include "tests/support/Services.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <vector>

std::string StartMenuFolderOf(const std::string& site)
{
    return JoinPath(RIDez::ProgramsFolder(), "Tessaro " + site);
}

std::string AdminToolsLinkOf(const std::string& site)
{
    std::string folder = RIDez::CommonAdminToolsFolder();
    // The empty string passes on that there is no such folder; RemoveSiteRegistrations tests for
    // it before deleting.
    return folder.empty() ? std::string() : JoinPath(folder, site + " Control Panel.lnk");
}

ShortcutInfo ReadShortcut(const std::string& linkPath)
{
    ShortcutInfo info;
    // Declared before the COM pointers, so it is destroyed after them and they are released while
    // the apartment still exists.
    RIDez::ComApartment apartment;
    RIDez::ComPtr<IShellLinkA> link;
    if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put()) < 0)
        return info;
    RIDez::ComPtr<IPersistFile> file;
    if (link->QueryInterface(IID_IPersistFile, file.put()) < 0 ||
        file->Load(AnsiToWide(linkPath).c_str(), STGM_READ) < 0)
        return info;
    char text[1024];
    auto read = [&text](HRESULT result) { return result >= 0 ? std::string(text) : std::string(); };
    // Emptied before each getter, so one that succeeds without writing yields "" and not the text
    // of the field before.
    text[0] = '\0';
    // SLGP_RAWPATH gives the path as stored, with environment variables unexpanded.
    info.target = read(link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH));
    text[0] = '\0';
    info.arguments = read(link->GetArguments(text, sizeof text));
    text[0] = '\0';
    info.workingDirectory = read(link->GetWorkingDirectory(text, sizeof text));
    text[0] = '\0';
    info.description = read(link->GetDescription(text, sizeof text));
    info.loaded = true;
    return info;
}

std::string ServerClassKey() { return std::string("SOFTWARE\\Classes\\CLSID\\") + OstranePackage::CfgManipClsidText; }

std::string RegExe(const std::string& arguments)
{
    return RunCapture("C:\\windows\\syswow64\\reg.exe " + arguments).out;
}

std::string RegExeDefault(const std::string& keyBelowHklm)
{
    // "    (Default)    REG_SZ    <value>"
    const std::string marker = "(Default)    REG_SZ    ";
    // In "    (Default)    REG_SZ    abc" the marker is found at 4 and is 23 characters long, so
    // the value is the text from 27 on: "abc". Error output has no such line and falls through to
    // the empty result.
    for (const std::string& line : SplitLines(RegExe("query \"HKLM\\" + keyBelowHklm + "\" /ve"))) {
        std::string::size_type at = line.find(marker);
        if (at != std::string::npos)
            return line.substr(at + marker.size());
    }
    return std::string();
}

bool MachineKeyExists(const std::string& keyBelowHklm)
{
    RIDez::UniqueRegKey key;
    // A key that exists but refuses KEY_READ also counts as missing.
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyBelowHklm.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

void MakeMachineKeyReadOnly(const std::string& keyBelowHklm)
{
    RIDez::UniqueRegKey key;
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyBelowHklm.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    // A plain byte array has no alignment guarantee, but ACL and SID structures need that of a
    // DWORD.
    alignas(DWORD) BYTE aclBuffer[256];
    PACL acl = reinterpret_cast<PACL>(aclBuffer);
    InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    alignas(DWORD) BYTE everyone[SECURITY_MAX_SID_SIZE];
    // Leaves room for one sub-authority without setting it; it must be filled in before the SID
    // goes into the list.
    InitializeSid(everyone, &world, 1);
    *GetSidSubAuthority(everyone, 0) = SECURITY_WORLD_RID;
    AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone);
    // The list has a single entry granting KEY_READ; whatever an access list does not grant is
    // refused, so no denying entry is needed.
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    ASSERT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
}

void DeleteMachineTree(const std::string& keyBelowHklm) { DeleteRegistryTree(HKEY_LOCAL_MACHINE, keyBelowHklm); }

void RemoveSiteRegistrations(const std::string& installDir, const std::string& site)
{
    // The service name is derived from the directory, not the site, so installDir must be the one
    // that was installed into.
    RemoveServiceIfPresent(OstranePackage::ServiceNameForDirectory(installDir));
    DeleteMachineTree(ServerClassKey());
    DeleteMachineTree("SOFTWARE\\Classes\\.osf");
    DeleteMachineTree(std::string("SOFTWARE\\Classes\\") + SettingsProgId);
    RemoveTree(StartMenuFolderOf(site));
    std::string adminLink = AdminToolsLinkOf(site);
    if (!adminLink.empty())
        DeleteFileA(adminLink.c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site));
}
