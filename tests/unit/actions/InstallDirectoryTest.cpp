// The installation directory's own access control list, read back from the
// directory, and the securing-failure policy.
#include "actions/InstallDirectory.h"
#include "actions/ProtectedDirectoryAcl.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/Handles.h"
#include "rudaz/WinSecurity.h"
#include "rudaz/WindowsInfo.h"
#include "tests/support/DescriptorStore.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/actions/ActionTestSupport.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

using Lines = std::vector<std::string>;

struct AceSeen {
    std::string sid;
    DWORD mask;
    BYTE flags;
};

struct DaclSeen {
    bool read = false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    std::vector<AceSeen> entries;
};

std::vector<AceSeen> EntriesOf(PACL dacl)
{
    std::vector<AceSeen> entries;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
            continue;
        char* text = nullptr;
        ConvertSidToStringSidA(&ace->SidStart, &text);
        RIDez::UniqueLocal owner(text);
        entries.push_back({text ? text : "", ace->Mask, ace->Header.AceFlags});
    }
    return entries;
}

// Through the product's own reading call, so that a DescriptorStore answers
// where one is in place.
DaclSeen ReadDacl(const std::string& path)
{
    DaclSeen seen;
    try {
        RIDez::FileDacl dacl = RIDez::ReadFileDacl(path);
        seen.read = true;
        seen.control = dacl.control;
        seen.entries = EntriesOf(dacl.dacl);
    } catch (const std::exception&) {
    }
    return seen;
}

bool operator==(const AceSeen& a, const AceSeen& b)
{
    return a.sid == b.sid && a.mask == b.mask && a.flags == b.flags;
}

std::ostream& operator<<(std::ostream& out, const AceSeen& ace)
{
    return out << ace.sid << " 0x" << std::hex << ace.mask << " flags 0x" << int(ace.flags) << std::dec;
}

const BYTE Inherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
const std::vector<AceSeen> ProtectedEntries = {
    // LocalSystem: everything
    {"S-1-5-18", 0x001F01FF, Inherited},
    // Administrators: everything
    {"S-1-5-32-544", 0x001F01FF, Inherited},
    // Authenticated Users: read and execute
    {"S-1-5-11", 0xA0000000, Inherited},
};

// Wine keeps no security descriptor on a file: it turns the list into Unix
// mode bits and reads back a list made from them. What a directory really
// got can only be read back on Windows.
bool OnWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

void ExpectProtectedList(const std::string& path)
{
    DaclSeen seen = ReadDacl(path);
    ASSERT_TRUE(seen.read) << path;
    EXPECT_EQ(seen.entries, ProtectedEntries) << path;
    EXPECT_TRUE(seen.control & SE_DACL_PROTECTED) << std::hex << seen.control;
}

DWORD NoPersistentAcls(const std::string&) { return FILE_CASE_PRESERVED_NAMES; }

class InstallDirectoryTest : public ActionTest {
protected:
    void TearDown() override
    {
        g_volumeFlagsQuery = RIDez::GetVolumeFlags;
        ActionTest::TearDown();
    }
};

// Set in a copy of this program that Wine runs as Windows NT 4.0.
const char* const AsNt4Variable = "OSTRANE_ACTIONS_AS_NT4";

TEST(ProtectedDirectoryAcl, ThreeInheritableEntriesInOrder)
{
    std::vector<AceSeen> expected = ProtectedEntries;
    if (std::getenv(AsNt4Variable)) {
        // Windows NT 4.0 has no Authenticated Users: Everyone reads instead.
        ASSERT_EQ(WindowsInfo::Instance().Version(), WindowsNT4);
        expected[2].sid = "S-1-1-0";
    }
    RIDez::Acl acl;
    FillProtectedDirectoryAcl(acl);
    ASSERT_NE(acl.Get(), nullptr);
    EXPECT_EQ(EntriesOf(acl.Get()), expected);
}

TEST(ProtectedDirectoryAcl, EveryoneTakesTheUsersEntryBeforeWindows2000)
{
    if (std::getenv(AsNt4Variable) || !OnWine())
        GTEST_SKIP() << "needs Wine's per-program Windows version";
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string name = "unit_actions_nt40.exe";
    const std::string copy = std::string(temp) + name;
    ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE)) << GetLastError();
    const std::string appKey = "Software\\Wine\\AppDefaults\\" + name;
    {
        RIDez::UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, appKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  key.put(), nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key.get(), "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("nt40"), 5);
    }
    SetEnvironmentVariableA(AsNt4Variable, "1");
    ProcessOutput result = RunCapture(Quoted(copy) + " --gtest_filter=ProtectedDirectoryAcl.ThreeInheritableEntriesInOrder");
    SetEnvironmentVariableA(AsNt4Variable, nullptr);
    RegDeleteKeyA(HKEY_CURRENT_USER, appKey.c_str());
    DeleteFileA(copy.c_str());
    EXPECT_EQ(result.exitCode, 0u) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test."), std::string::npos) << result.out;
}

TEST_F(InstallDirectoryTest, CreatedDirectoryGetsTheProtectedListAndItsParentDoesNot)
{
    DescriptorStore store;
    g_settings.installDir = Scratch("a\\Ostrane");
    std::unique_ptr<InstallDirectory> directory(new InstallDirectory);
    directory->CheckFileSystem();
    directory->Create();
    EXPECT_FALSE(directory->SecuringFailed());
    // The list travels with CreateDirectoryA, which Wine does not keep: it
    // can be read back on Windows only. Everywhere, neither directory is
    // given a list afterwards: the new one has it, the parent must not.
    EXPECT_EQ(store.SetCount(Scratch("a\\Ostrane")), 0);
    EXPECT_EQ(store.SetCount(Scratch("a")), 0);
    if (!OnWine()) {
        ExpectProtectedList(Scratch("a\\Ostrane"));
        EXPECT_NE(ReadDacl(Scratch("a")).entries, ProtectedEntries);
    }

    StdoutCapture out;
    directory.reset();
    EXPECT_EQ(out.Lines(), (Lines{"Rollback: removing previously created " + Scratch("a\\Ostrane"),
                                  "Rollback: removing previously created " + Scratch("a")}));
    EXPECT_EQ(GetFileAttributesA(Scratch("a").c_str()), INVALID_FILE_ATTRIBUTES);
}

// An access list as a test gives it to a directory beforehand.
class ListFixture {
public:
    ListFixture(const std::vector<std::pair<const char*, DWORD>>& entries, BYTE aceFlags)
    {
        for (const auto& entry : entries) {
            PSID sid = nullptr;
            ConvertStringSidToSidA(entry.first, &sid);
            m_sids.emplace_back(sid);
            EXPLICIT_ACCESS_A access = RIDez::MakeExplicitAccess(
                GRANT_ACCESS, entry.second, aceFlags, RIDez::MakeTrustee(sid, TRUSTEE_IS_WELL_KNOWN_GROUP));
            m_entries.push_back(access);
        }
        if (!m_entries.empty())
            m_acl.Fill(m_entries);
    }
    PACL Get() const { return m_acl.Get(); }

private:
    std::vector<RIDez::UniqueLocal> m_sids;
    std::vector<EXPLICIT_ACCESS_A> m_entries;
    RIDez::Acl m_acl;
};

TEST_F(InstallDirectoryTest, ExistingDirectoryIsSecuredAndGetsItsOwnListBackOnRollback)
{
    const DWORD everyoneAll = FILE_ALL_ACCESS;
    const SECURITY_DESCRIPTOR_CONTROL autoInherited = SE_DACL_AUTO_INHERITED;
    const SECURITY_DESCRIPTOR_CONTROL protectedList = SE_DACL_PROTECTED;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, DWORD>> entries;  // none: a null DACL
        SECURITY_DESCRIPTOR_CONTROL control;
        bool secured;
    } cases[] = {
        // never marked as auto-inherited (a drive root's list, for one): replaced
        {"Everyone full access, not auto-inherited", {{"S-1-1-0", everyoneAll}}, 0, true},
        // a protected list that does not say it was auto-inherited: replaced, and its protection comes back
        {"protected users list", {{"S-1-5-32-545", GENERIC_READ}}, protectedList, true},
        // no list at all: everyone may do everything until secured
        {"null DACL", {}, 0, true},
        // explicit entries of its own: someone set this up, it is left alone
        // (Wine answers GetExplicitEntriesFromAclA with 120, not implemented,
        // and a list that cannot be read is replaced: there it is secured)
        {"explicit auto-inherited entries", {{"S-1-5-32-545", GENERIC_ALL}}, autoInherited, OnWine()},
        // a protected list of its own: left alone
        {"protected auto-inherited list", {{"S-1-1-0", GENERIC_READ}}, autoInherited | protectedList, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool commit : {false, true}) {
            DescriptorStore store;
            g_settings.installDir = Scratch("Ostrane");
            RemoveTree(g_settings.installDir);
            ASSERT_TRUE(CreateDirectoryA(g_settings.installDir.c_str(), nullptr));
            ListFixture previous(c.entries, 0);
            store.Put(g_settings.installDir, previous.Get(), c.control);
            const DaclSeen before = ReadDacl(g_settings.installDir);

            StdoutCapture out;
            {
                InstallDirectory directory;
                directory.Create();
                EXPECT_FALSE(directory.SecuringFailed());
                if (c.secured)
                    ExpectProtectedList(g_settings.installDir);
                else
                    EXPECT_EQ(store.SetCount(g_settings.installDir), 0);
                if (commit)
                    directory.Commit();
            }
            EXPECT_EQ(out.Lines(), Lines{});
            EXPECT_TRUE(DirectoryExists(g_settings.installDir));
            const DaclSeen after = ReadDacl(g_settings.installDir);
            if (commit && c.secured) {
                ExpectProtectedList(g_settings.installDir);
            } else {
                EXPECT_EQ(after.entries, before.entries) << "commit " << commit;
                EXPECT_EQ(after.control & SE_DACL_PROTECTED, before.control & SE_DACL_PROTECTED);
            }
        }
    }
}

TEST_F(InstallDirectoryTest, NoRollbackKeepsTheProductListOnAnExistingDirectory)
{
    DescriptorStore store;
    g_settings.noRollback = true;
    g_settings.installDir = Scratch("Ostrane");
    ASSERT_TRUE(CreateDirectoryA(g_settings.installDir.c_str(), nullptr));
    ListFixture previous({{"S-1-1-0", FILE_ALL_ACCESS}}, 0);
    store.Put(g_settings.installDir, previous.Get(), 0);
    {
        InstallDirectory directory;
        directory.Create();
    }
    ExpectProtectedList(g_settings.installDir);
}

TEST_F(InstallDirectoryTest, RootIsRefusedBeforeItsListIsReadOrSet)
{
    DescriptorStore store;
    for (const char* root : {"C:\\", "\\\\srv\\share"}) {
        SCOPED_TRACE(root);
        g_settings.installDir = root;
        g_settings.force = true;  // no flag overrides it
        StdoutCapture out;
        InstallDirectory directory;
        EXPECT_EQ(ExitCodeOf([&] { directory.Create(); }), 102);
        EXPECT_EQ(out.Lines(), Lines{"Unable to create target directory '" + std::string(root) +
                                     "': The specified target path is the root of a drive or of a network share, "
                                     "or a device, aborting"});
        EXPECT_EQ(directory.Action(), nullptr);
        EXPECT_EQ(store.SetCount(root), 0);
    }
}

TEST_F(InstallDirectoryTest, VolumeWithoutAclsIsReportedOnce)
{
    const std::string message = "Securing intallation directory failed: Access control is not supported by the "
                                "underlaying file system.";
    struct Case {
        bool force;
        long exitCode;
        Lines lines;
        bool created;
    } cases[] = {
        // unattended: the run ends with 108 before anything is created
        {false, 108, {message + " (use /Force flag to override); aborting"}, false},
        // -force: one warning although both checks see the volume; the
        // directory is still made, without the list
        {true, -1, {"Warning: " + message}, true},
    };
    for (const Case& c : cases) {
        RemoveTree(Scratch("Ostrane"));
        g_settings.force = c.force;
        g_settings.installDir = Scratch("Ostrane");
        g_volumeFlagsQuery = NoPersistentAcls;
        StdoutCapture out;
        InstallDirectory directory;
        long code = ExitCodeOf([&] {
            directory.CheckFileSystem();
            directory.Create();
        });
        EXPECT_EQ(code, c.exitCode) << "force " << c.force;
        EXPECT_TRUE(directory.SecuringFailed());
        EXPECT_EQ(GetFileAttributesA(g_settings.installDir.c_str()) != INVALID_FILE_ATTRIBUTES, c.created);
        if (c.created) {
            EXPECT_FALSE(ReadDacl(g_settings.installDir).control & SE_DACL_PROTECTED);
        }
        directory.Commit();
        EXPECT_EQ(out.Lines(), c.lines) << "force " << c.force;
    }
}

}  // namespace
