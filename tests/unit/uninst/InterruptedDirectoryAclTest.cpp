// The access list of a directory that was there before the installation:
// the run gives it the product's list, is killed before it can roll back
// (its own rollback is what holds the earlier list, in memory), and the next
// run's cleanup gives the directory back what it had, from the journal
// alone. Wine keeps no list on a file, so a DescriptorStore holds them.
#include "uninst/InterruptedInstallation.h"

#include "actions/InstallDirectory.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"
#include "rudaz/Handles.h"
#include "rudaz/WinSecurity.h"
#include "tests/support/DescriptorStore.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char kDirectory[] = "C:\\OstraneJournalAclUnit";
const char kSite[] = "OstraneJournalAclUnit";

std::vector<BYTE> AclBytes(PACL acl)
{
    if (!acl)
        return {};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(acl);
    return std::vector<BYTE>(bytes, bytes + acl->AclSize);
}

class EveryoneList {
public:
    explicit EveryoneList(DWORD mask)
    {
        PSID sid = nullptr;
        ConvertStringSidToSidA("S-1-1-0", &sid);
        m_sid.reset(sid);
        EXPLICIT_ACCESS_A entry = {};
        entry.grfAccessPermissions = mask;
        entry.grfAccessMode = SET_ACCESS;
        entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.ptstrName = static_cast<LPSTR>(sid);
        PACL acl = nullptr;
        SetEntriesInAclA(1, &entry, nullptr, &acl);
        m_acl.reset(acl);
    }
    PACL Get() const { return static_cast<PACL>(m_acl.get()); }

private:
    RIDez::UniqueLocal m_sid;
    RIDez::UniqueLocal m_acl;
};

class InterruptedDirectoryAcl : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kDirectory, nullptr));
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        g_settings.installDir = kDirectory;
    }
    void TearDown() override
    {
        Clean();
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
    }
    static void Clean()
    {
        RemoveTree(kDirectory);
        InstallationJournal::End();
        InstallationJournal::Delete(kSite);
    }

    // An installation of kSite that gets as far as securing the directory
    // and is then ended outright: no destructor of its runs, so nothing of
    // it is rolled back and its journal stays.
    static void SecureAndBeKilled()
    {
        InstallationJournal::Begin(kSite, std::string());
        StdoutCapture quiet;
        InstallDirectory* killed = new InstallDirectory;
        killed->Create();
        // Left undestroyed on purpose, as the killed process leaves it.
        (void)killed;
    }
};

TEST_F(InterruptedDirectoryAcl, CleanupGivesTheDirectoryItsEarlierListBack)
{
    EveryoneList everyone(FILE_ALL_ACCESS);
    const struct {
        const char* what;
        SECURITY_DESCRIPTOR_CONTROL control;
    } cases[] = {
        // a list set on the directory itself, not marked as inherited
        {"unprotected list", 0},
        // a protected list that does not say it was inherited: its
        // protection comes back too
        {"protected list", SE_DACL_PROTECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DescriptorStore store;
        store.Put(kDirectory, everyone.Get(), c.control);
        const RIDez::FileDacl before = RIDez::ReadFileDacl(kDirectory);

        SecureAndBeKilled();
        ASSERT_EQ(store.SetCount(kDirectory), 1) << "the run did not secure the directory";
        ASSERT_NE(AclBytes(RIDez::ReadFileDacl(kDirectory).dacl), AclBytes(before.dacl));

        StdoutCapture out;
        EXPECT_EQ(CleanUpInterruptedInstallation(kSite), JournalCleanup::CleanedUp);
        EXPECT_EQ(out.Lines(), (Lines{std::string("Cleaning up an interrupted installation of ") + kSite,
                                      std::string("Rollback: Restoring access list of directory '") + kDirectory +
                                          "' succeeded."}));
        const RIDez::FileDacl after = RIDez::ReadFileDacl(kDirectory);
        EXPECT_EQ(AclBytes(after.dacl), AclBytes(before.dacl));
        EXPECT_EQ(after.control & SE_DACL_PROTECTED, c.control & SE_DACL_PROTECTED);
        std::string left;
        EXPECT_FALSE(InstallationJournal::Read(kSite, left)) << left;
    }
}

}  // namespace
