/*
 * Checks the wrappers for SIDs, access lists, security descriptors and volume queries by calling
 * them and then reading the result back, mostly through the Win32 functions themselves. The
 * ProductAcl fixture builds one three-entry list; its tests carry that list into a descriptor or
 * onto a scratch directory, where a shared helper compares it entry by entry. Failure tests look
 * at the message, which starts with the call that failed. The AsOldWindows tests skip themselves
 * on Windows 2000 and later, so the OldWindows test at the end runs them again as older versions.
 */
#include "rudaz/WinSecurity.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"
#include "rudaz/WindowsInfo.h"
#include "tests/support/DescriptorStore.h"
#include "tests/unit/environment/WineVersionCopy.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using RIDez::Acl;
using RIDez::SecurityDescriptor;
using RIDez::Sid;

namespace {

// A SID that cannot be converted gives a fixed text that matches no expected SID, so the
// comparison fails with something readable in its message.
std::string SidText(PSID sid)
{
    char* text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text))
        return "(unconvertible)";
    // ConvertSidToStringSidA allocates the text and leaves it to the caller, so it is copied
    // before LocalFree releases it.
    std::string result = text;
    LocalFree(text);
    return result;
}

TEST(Sid, SetAcceptsOneToEightSubAuthoritiesAndNamesTheBadCount)
{
    const SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    Sid sid;
    // These are the values just outside both ends of the range, since a SID holds at most
    // SID_MAX_SUB_AUTHORITIES (8). std::to_string promotes the BYTE to int and gives "9"; a stream
    // would print it as a character, hence the int() below.
    for (BYTE bad : {0, 9}) {
        try {
            sid.Set(nt, bad, 1);
            ADD_FAILURE() << "no exception for " << int(bad);
        } catch (const WException& e) {
            EXPECT_EQ("Sid::Set() - invalid subauthority count (" + std::to_string(bad) + ")", e.what());
        }
    }
    sid.Set(nt, 8, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ("S-1-5-1-2-3-4-5-6-7-8", SidText(sid.Get()));
    // Setting the same object again must replace the earlier eight values: the text ends after
    // 545, with neither 99 nor the old 3 to 8 behind it.
    sid.Set(nt, 2, 32, 545, 99);  // sub-authorities past the count are not used
    EXPECT_EQ("S-1-5-32-545", SidText(sid.Get()));
}

// The text shows how many sub-authorities each call stored. One RID gives S-1-5-18, while the
// built-in domain (32) with an alias (544) gives S-1-5-32-544. SetWorld differs in the authority,
// which is 1 instead of 5.
TEST(Sid, ShorthandsBuildTheWellKnownSids)
{
    Sid everyone, system, administrators;
    everyone.SetWorld(SECURITY_WORLD_RID);
    system.SetNtAuthority(SECURITY_LOCAL_SYSTEM_RID);
    administrators.SetNtAuthority(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
    EXPECT_EQ("S-1-1-0", SidText(everyone.Get()));
    EXPECT_EQ("S-1-5-18", SidText(system.Get()));
    EXPECT_EQ("S-1-5-32-544", SidText(administrators.Get()));
}

TEST(Sid, CopyTakesTheSidAndNullEmptiesIt)
{
    Sid original;
    original.SetNtAuthority(SECURITY_AUTHENTICATED_USER_RID);
    Sid copy(original.Get());
    // A different address with equal content shows that the copy keeps bytes of its own.
    EXPECT_NE(original.Get(), copy.Get());
    EXPECT_TRUE(EqualSid(original.Get(), copy.Get()));

    // Emptying an object that held a SID must lead to the same state as never setting one: Get()
    // is null in both cases.
    copy.CopyFrom(nullptr);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(nullptr, copy.Get());
    EXPECT_EQ(nullptr, Sid().Get());
}

TEST(Acl, FillFailureReportsTheFunctionsOwnResult)
{
    TRUSTEE_A trustee = {};
    // A trustee given by name makes SetEntriesInAcl look up the account, so an unknown name is
    // enough to make it fail.
    trustee.TrusteeForm = TRUSTEE_IS_NAME;
    trustee.TrusteeType = TRUSTEE_IS_USER;
    trustee.ptstrName = const_cast<char*>("no-such-account-anywhere");
    EXPLICIT_ACCESS_A entry = RIDez::MakeExplicitAccess(SET_ACCESS, GENERIC_READ, NO_INHERITANCE, trustee);
    Acl acl;
    // The text must come from the function's result, not the last error.
    SetLastError(ERROR_SUCCESS);
    // SetEntriesInAcl returns its error code. With the last error cleared, a message built from
    // GetLastError() would carry the text for 0 and match neither string below.
    try {
        acl.Fill(1, &entry);
        FAIL() << "no exception";
    } catch (const WException& e) {
        // Windows answers an unknown account with 1332, Wine with 87.
        std::string text = e.what();
        EXPECT_TRUE(text == "SetEntriesInAcl() failed: " + WinErrorText(ERROR_NONE_MAPPED) ||
                    text == "SetEntriesInAcl() failed: " + WinErrorText(ERROR_INVALID_PARAMETER))
            << text;
    }
    // The failed call leaves no list behind, so a caller that catches the exception does not find
    // a half-built one.
    EXPECT_EQ(nullptr, acl.Get());
}

// Wine 8 as built here keeps no security descriptors for files: what it
// reports for a directory is made up from the unix mode bits (owner, then
// Everyone), whatever was set. There the lists go to a DescriptorStore
// behind the product's own read and write calls instead.
bool RunningUnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// The installation directory's list: LocalSystem and Administrators with
// full access, Authenticated Users reading and executing, all inherited by
// files and subdirectories, and protected from the parent's entries.
class ProductAcl : public ::testing::Test {
protected:
    // The directory is named here but not created, because one test creates it plain and another
    // creates it with a descriptor.
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_dir = std::string(temp) + "ostrane-security-test";
        // Clears what an interrupted run may have left, since CreateDirectoryA fails on an
        // existing directory. The result is ignored because the directory is normally missing.
        RemoveDirectoryA(m_dir.c_str());

        m_system.SetNtAuthority(SECURITY_LOCAL_SYSTEM_RID);
        m_administrators.SetNtAuthority(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
        m_users.SetNtAuthority(SECURITY_AUTHENTICATED_USER_RID);
        // A TRUSTEE refers to its SID by pointer. The three Sid members must therefore be set
        // before this and stay unchanged while the entries are in use.
        m_entries = {
            RIDez::MakeExplicitAccess(SET_ACCESS, FILE_ALL_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT,
                                      RIDez::MakeTrustee(m_system.Get(), TRUSTEE_IS_WELL_KNOWN_GROUP)),
            RIDez::MakeExplicitAccess(SET_ACCESS, FILE_ALL_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT,
                                      RIDez::MakeTrustee(m_administrators.Get(), TRUSTEE_IS_WELL_KNOWN_GROUP)),
            RIDez::MakeExplicitAccess(SET_ACCESS, GENERIC_READ | GENERIC_EXECUTE, SUB_CONTAINERS_AND_OBJECTS_INHERIT,
                                      RIDez::MakeTrustee(m_users.Get(), TRUSTEE_IS_WELL_KNOWN_GROUP)),
        };
        m_acl.Fill(m_entries);
    }
    void TearDown() override { RemoveDirectoryA(m_dir.c_str()); }

    // The list kept for the directory, as the product's three entries.
    void ExpectDirectoryHasTheProductList()
    {
        RIDez::FileDacl stored = RIDez::ReadFileDacl(m_dir);
        PACL dacl = stored.dacl;
        // Protection is a bit in the descriptor's control word and not part of the list, so
        // comparing the entries would not notice its loss.
        EXPECT_TRUE(stored.control & SE_DACL_PROTECTED);
        // The ASSERT forms stop here because the count is read through the pointer and the loop
        // needs entries 0 to 2. They leave only this helper, not the test; both callers use it as
        // their last step.
        ASSERT_NE(nullptr, dacl);
        ASSERT_EQ(3u, dacl->AceCount);
        // Same order as m_entries. Entries are compared by position, so the right three in another
        // order fail too.
        struct Expected {
            PSID sid;
            DWORD mask;
        } expected[] = {
            {m_system.Get(), FILE_ALL_ACCESS},
            {m_administrators.Get(), FILE_ALL_ACCESS},
            {m_users.Get(), GENERIC_READ | GENERIC_EXECUTE},
        };
        for (DWORD i = 0; i < 3; ++i) {
            ACCESS_ALLOWED_ACE* ace = nullptr;
            ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
            EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType) << i;
            // VALID_INHERIT_FLAGS also covers INHERITED_ACE (0x10). An entry that came from the
            // parent would show 0x13 instead of the expected 0x03 and fail.
            EXPECT_EQ(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, ace->Header.AceFlags & VALID_INHERIT_FLAGS) << i;
            EXPECT_EQ(expected[i].mask, ace->Mask) << i;
            // An ACE holds its SID inline: SidStart is the SID's first DWORD, so its address
            // serves as the PSID.
            EXPECT_TRUE(EqualSid(expected[i].sid, &ace->SidStart)) << i << ": " << SidText(&ace->SidStart);
        }
    }

    std::string m_dir;
    Sid m_system, m_administrators, m_users;
    std::vector<EXPLICIT_ACCESS_A> m_entries;
    Acl m_acl;
};

TEST_F(ProductAcl, DescriptorCarriesTheListAndTheProtection)
{
    SecurityDescriptor descriptor;
    descriptor.SetDacl(true, m_acl.Get(), false);
    // The first argument selects the bits to change and the second gives their values, so naming
    // the bit in both turns it on and leaves SE_DACL_PRESENT alone.
    descriptor.SetControl(SE_DACL_PROTECTED, SE_DACL_PROTECTED);

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    descriptor.GetControl(&control, &revision);
    EXPECT_EQ(SE_DACL_PRESENT | SE_DACL_PROTECTED, control);
    EXPECT_EQ(1u, revision);
    // Both flags start at the opposite of what is expected, so a call that wrote nothing would be
    // noticed.
    BOOL present = FALSE, defaulted = TRUE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.Get(), &present, &dacl, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_FALSE(defaulted);
    EXPECT_EQ(m_acl.Get(), dacl) << "the descriptor points at the list, it does not copy it";

    SECURITY_ATTRIBUTES attributes = RIDez::MakeSecurityAttributes(descriptor.Get(), false);
    // Three members of 4 bytes each (DWORD, pointer, BOOL) in a 32-bit build; with 64-bit pointers
    // the size would be 24.
    EXPECT_EQ(12u, attributes.nLength);
    EXPECT_EQ(descriptor.Get(), attributes.lpSecurityDescriptor);
    EXPECT_FALSE(attributes.bInheritHandle);
}

TEST_F(ProductAcl, ListSetOnADirectoryReadsBackAsThreeInheritableEntries)
{
    // The store has to exist before the write and live until the list is read back. On Windows the
    // pointer stays empty and the directory's real list is used.
    std::unique_ptr<DescriptorStore> store;
    if (RunningUnderWine())
        store.reset(new DescriptorStore);
    ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
    // The PROTECTED flag is what sets the protection here. Without it the parent's inheritable
    // entries would be merged into the list.
    RIDez::WriteFileDacl(m_dir, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, m_acl.Get());
    ExpectDirectoryHasTheProductList();
}

TEST(FileDacl, FailuresNameTheCallAndTheError)
{
    const std::string missing = "C:\\no such directory anywhere\\x";
    try {
        RIDez::ReadFileDacl(missing);
        // ADD_FAILURE rather than FAIL, so that the write is still tried when the read does not
        // throw.
        ADD_FAILURE() << "no exception";
    } catch (const SystemError& e) {
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with this prefix. The error text after it is left open.
        EXPECT_EQ(0, std::string(e.what()).rfind("GetNamedSecurityInfoA() failed: ", 0)) << e.what();
    }
    try {
        RIDez::WriteFileDacl(missing, DACL_SECURITY_INFORMATION, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const SystemError& e) {
        EXPECT_EQ(0, std::string(e.what()).rfind("SetNamedSecurityInfoA() failed: ", 0)) << e.what();
    }
}

TEST_F(ProductAcl, DirectoryCreatedWithTheDescriptorGetsTheList)
{
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine reports a list made from the unix mode, not the one given";
    SecurityDescriptor descriptor;
    descriptor.SetDacl(true, m_acl.Get(), false);
    // At creation there are no information flags to ask for protection; the new directory takes it
    // from this control bit.
    descriptor.SetControl(SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    SECURITY_ATTRIBUTES attributes = RIDez::MakeSecurityAttributes(descriptor.Get(), false);
    ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), &attributes)) << GetLastError();
    ExpectDirectoryHasTheProductList();
}

TEST(SecurityDescriptor, StartsEmptyAtRevisionOne)
{
    SecurityDescriptor descriptor;
    // Both outputs start at values a new descriptor does not report, so the checks show that
    // GetControl wrote them.
    SECURITY_DESCRIPTOR_CONTROL control = 0xFFFF;
    DWORD revision = 0;
    descriptor.GetControl(&control, &revision);
    EXPECT_EQ(1u, revision);
    EXPECT_EQ(0u, control);
    EXPECT_TRUE(IsValidSecurityDescriptor(descriptor.Get()));
}

TEST(SecurityDescriptor, FailedCallsNameTheCallAndTheError)
{
    // A descriptor of revision 0 has a revision Windows does not know.
    SECURITY_DESCRIPTOR zeroed = {};
    try {
        // The constructor that takes a pointer leaves the revision at 0, unlike the default one,
        // whose descriptor starts at 1.
        SecurityDescriptor(&zeroed).SetDacl(true, nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const WException& e) {
        EXPECT_EQ("SetSecurityDescriptorDacl() failed: " + WinErrorText(ERROR_UNKNOWN_REVISION), e.what());
    }
    // Only the inheritance and protection bits may be set this way.
    SecurityDescriptor descriptor;
    try {
        descriptor.SetControl(SE_OWNER_DEFAULTED, SE_OWNER_DEFAULTED);
        ADD_FAILURE() << "no exception";
    } catch (const WException& e) {
        EXPECT_EQ("SetSecurityDescriptorControl() failed: " + WinErrorText(ERROR_INVALID_PARAMETER), e.what());
    }
}

TEST(VolumeQueries, RootAndFlagsOfTheSystemDrive)
{
    EXPECT_EQ("C:\\", RIDez::GetVolumeRootPath("C:\\windows\\system32"));
    // The flag says that the volume keeps access lists, as NTFS does and FAT does not.
    EXPECT_NE(0u, RIDez::GetVolumeFlags("C:\\windows") & FILE_PERSISTENT_ACLS);
}

TEST(VolumeQueries, MissingDriveIsASystemError)
{
    try {
        RIDez::GetVolumeFlags("Q:\\nowhere\\at all");
        FAIL() << "no exception";
    } catch (const SystemError& e) {
        std::string text = e.what();
        // The missing drive may be noticed while the root is looked up or only when that root is
        // asked for its flags, so either call may be named.
        EXPECT_TRUE(text.rfind("GetVolumeInformationA() failed: ", 0) == 0 ||
                    text.rfind("GetVolumePathNameA() failed: ", 0) == 0)
            << text;
    }
}

// Windows before 2000, in the win98 and nt40 copies started below.
TEST(AsOldWindows, VolumeRootIsCutFromTheFullPath)
{
    if (WindowsInfo::Instance().AtLeast(Windows2000))
        GTEST_SKIP() << "only in an old-Windows copy";
    // For a drive the root is the letter, colon and backslash, in the case given. For a UNC path
    // it runs up to and including the backslash after the share, so "dir\file.txt" is cut off.
    struct Case {
        const char* path;
        const char* root;
    } cases[] = {
        {"D:\\Srv\\Ostrane-Lab", "D:\\"},
        {"d:\\", "d:\\"},
        {"\\\\server\\share\\dir\\file.txt", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},  // the share alone gains its backslash
        {"\\\\server\\share\\", "\\\\server\\share\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.root, RIDez::GetVolumeRootPath(c.path)) << c.path;

    // A full path longer than the buffer is a failure, not a root cut from
    // whatever the buffer held. (Windows reports the size it would need;
    // Wine refuses such a path outright.)
    try {
        RIDez::GetVolumeRootPath("\\\\" + std::string(300, 's') + "\\share");
        ADD_FAILURE() << "no exception";
    } catch (const SystemError& e) {
        EXPECT_EQ(0, std::string(e.what()).rfind("GetFullPathNameA() failed: ", 0)) << e.what();
    }
}

TEST(AsOldWindows, DescriptorControlIsASilentNoOp)
{
    if (WindowsInfo::Instance().AtLeast(Windows2000))
        GTEST_SKIP() << "only in an old-Windows copy";
    SecurityDescriptor descriptor;
    descriptor.SetControl(SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    SECURITY_DESCRIPTOR_CONTROL control = 0x5A5A;
    descriptor.GetControl(&control);
    EXPECT_EQ(0x5A5A, control) << "outputs untouched";
    // The call was skipped, not just hidden: the descriptor itself is unchanged.
    SECURITY_DESCRIPTOR_CONTROL real = 0;
    DWORD revision = 0;
    // Asks Windows directly, since the wrapper's own GetControl reports nothing here.
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.Get(), &real, &revision));
    EXPECT_EQ(0, real & SE_DACL_PROTECTED);
}

TEST(OldWindows, SecurityObjectsTakeTheOlderPaths)
{
    // The pattern takes in the whole suite, so a test added to AsOldWindows is run under both
    // versions without a change here.
    wine_version::ExpectTestsPassAs("win98", "AsOldWindows.*");
    wine_version::ExpectTestsPassAs("nt40", "AsOldWindows.*");
}

}  // namespace
