// The maker's registry key step on the real HKLM\SOFTWARE\Tessaro: the key
// and its access list, and the failure procedure for every kind of user in
// both modes. Wine grants an administrator every key, so the refusals come
// from stand-ins for the registry calls and for the token's groups.
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/EnvironmentChecks.h"
#include "installer/common/InstallSettings.h"
#include "installer/sites/ProductKeyStep.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/StdoutCapture.h"
#include "rudaz/WindowsInfo.h"
#include "tests/support/TestRegistry.h"
#include "tests/unit/environment/WineVersionCopy.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// The path is relative to HKEY_LOCAL_MACHINE. The fixture deletes this key with everything below
// it before and after each test, so nothing of value may be kept there.
const char* const ProductKey = "SOFTWARE\\Tessaro";
const char* const ProgressLine = "Creating Tessaro registry key";
const std::string Denied = WinErrorText(ERROR_ACCESS_DENIED);
// The same without its final period, as the step reports it.
const std::string DeniedTrimmed = Denied.substr(0, Denied.size() - 1);

// What the stand-ins do.
struct Faults {
    LONG createResult = ERROR_SUCCESS;  // non-zero: the key cannot be created
    // Non-zero: returned instead of setting the list, which stays as it was.
    LONG setSecurityResult = ERROR_SUCCESS;
    bool admin = true;
    bool powerUser = false;
    bool membershipFails = false;  // the token cannot be read
    // Reads and writes of access lists are counted together, so one read followed by one write
    // makes 2.
    int securityCalls = 0;
};
Faults g_faults;

// Refuses before the registry is reached, or passes the arguments on unchanged. Without a fault
// the tests therefore see the effect on the real key.
LONG WINAPI CreateKeyStandIn(HKEY root, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                             LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition)
{
    if (g_faults.createResult != ERROR_SUCCESS)
        return g_faults.createResult;
    return RegCreateKeyExA(root, path, reserved, cls, options, access, security, key, disposition);
}

// Has no fault of its own: the read is counted and then done for real.
LONG WINAPI GetSecurityStandIn(HKEY key, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd, LPDWORD size)
{
    ++g_faults.securityCalls;
    return RegGetKeySecurity(key, info, sd, size);
}

LONG WINAPI SetSecurityStandIn(HKEY key, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd)
{
    // Counted before the fault is looked at, so a refused call counts as well.
    ++g_faults.securityCalls;
    if (g_faults.setSecurityResult != ERROR_SUCCESS)
        return g_faults.setSecurityResult;
    return RegSetKeySecurity(key, info, sd);
}

// All three entries are replaced together, so no security call made through this table goes
// uncounted.
void InstallKeyStandIns(ProductKeyApi& api)
{
    api.createKey = CreateKeyStandIn;
    api.getKeySecurity = GetSecurityStandIn;
    api.setKeySecurity = SetSecurityStandIn;
}

// A token holding Administrators, Power Users, both or neither.
BOOL WINAPI TokenGroupsStandIn(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID buffer, DWORD size, PDWORD needed)
{
    // Fails before the size is reported, so even a first call that only asks for the size gets the
    // error.
    if (g_faults.membershipFails) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::vector<DWORD> rids;
    if (g_faults.admin)
        rids.push_back(AdministratorsRid);
    if (g_faults.powerUser)
        rids.push_back(PowerUsersRid);
    const DWORD sidSize = GetSidLengthRequired(2);
    // The group entries come first and the SIDs follow them. TOKEN_GROUPS already contains one
    // entry, so this leaves room for one more than is used. In a 32-bit build two groups give 12 +
    // 2 * 8 = 28 bytes here, and two SIDs of 16 bytes bring the total to 60.
    const DWORD header = sizeof(TOKEN_GROUPS) + sizeof(SID_AND_ATTRIBUTES) * rids.size();
    *needed = header + sidSize * static_cast<DWORD>(rids.size());
    // Follows GetTokenInformation's two-call pattern: the caller learns the size from this failure
    // and calls again with a buffer that large.
    if (buffer == nullptr || size < *needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    TOKEN_GROUPS* groups = static_cast<TOKEN_GROUPS*>(buffer);
    groups->GroupCount = static_cast<DWORD>(rids.size());
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    for (size_t i = 0; i < rids.size(); ++i) {
        // The SIDs lie in the caller's own buffer, so they live exactly as long as it does and
        // need no release of their own. With a header of 28 bytes they start at 28 and 44.
        PSID sid = static_cast<BYTE*>(buffer) + header + i * sidSize;
        // InitializeSid sets the authority and the count but leaves the sub-authorities unset, so
        // both are filled in below, giving S-1-5-32 followed by the group's RID.
        InitializeSid(sid, &nt, 2);
        *GetSidSubAuthority(sid, 0) = SECURITY_BUILTIN_DOMAIN_RID;
        *GetSidSubAuthority(sid, 1) = rids[i];
        groups->Groups[i].Sid = sid;
        // Marked enabled, so the group also counts for a check that passes over disabled ones.
        groups->Groups[i].Attributes = SE_GROUP_ENABLED;
    }
    return TRUE;
}

void InstallTokenStandIn(TokenGroupApi& api) { api.getTokenInformation = TokenGroupsStandIn; }

// The access list of a key as bytes, for comparing two keys.
std::string DaclOf(const char* path)
{
    HKEY key = nullptr;
    // READ_CONTROL is the right needed to read the list. Failures come back as fixed texts, which
    // show up in the message when a comparison fails.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, READ_CONTROL, &key) != ERROR_SUCCESS)
        return "no key";
    std::vector<BYTE> descriptor(65536);
    DWORD size = static_cast<DWORD>(descriptor.size());
    LONG result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size);
    RegCloseKey(key);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (result != ERROR_SUCCESS || !GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted))
        return "unreadable";
    // An absent list and a null one both leave access unrestricted, so they share one text.
    if (!present || dacl == nullptr)
        return "no list";
    // The list lies inside the local buffer and is copied out before that goes away. The length is
    // given because the bytes contain zeros, which would otherwise end the string early.
    return std::string(reinterpret_cast<const char*>(dacl), dacl->AclSize);
}

// Gives the key a list of its own: everyone may read, nothing else.
void GiveReadOnlyList(const char* path)
{
    HKEY key = nullptr;
    // Creates the key or opens an existing one, so the helper works on a missing key as well as on
    // one that the step has already handled.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    SetEveryoneAccess(HKEY_LOCAL_MACHINE, path, KEY_READ, 0);
}

class ProductKeyStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, ProductKey);
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        g_faults = Faults();
        g_productKeyApiHook = InstallKeyStandIns;
        g_tokenGroupApiHook = InstallTokenStandIn;
    }
    void TearDown() override
    {
        g_productKeyApiHook = nullptr;
        g_tokenGroupApiHook = nullptr;
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, ProductKey);
    }

    // Runs the step: the lines it wrote and the exit code it ended with (-1: it went on).
    static long Run(Lines& lines)
    {
        // The capture is in place before the step starts and is read after the catch, so lines
        // written before an exception are kept too.
        StdoutCapture capture;
        long code = -1;
        // Only SilentExit is turned into an exit code; another type of exception leaves this
        // function and fails the test.
        try {
            CreateProductKey();
        } catch (const SilentExit& e) {
            code = static_cast<long>(e.ExitCode());
        }
        lines = capture.Lines();
        return code;
    }
};

TEST_F(ProductKeyStep, NewKeyIsCreatedWithoutTouchingItsAccessList)
{
    Lines lines;
    EXPECT_EQ(Run(lines), -1);
    EXPECT_EQ(lines, Lines{ProgressLine});
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, ProductKey));
    // A new key inherits its list from SOFTWARE as it is created, so there is nothing to copy and
    // neither a read nor a write is expected.
    EXPECT_EQ(g_faults.securityCalls, 0);
}

TEST_F(ProductKeyStep, ExistingKeyTakesTheAccessListOfSoftware)
{
    GiveReadOnlyList(ProductKey);
    // Guards the comparison at the end: if the lists were equal already, a step that did nothing
    // would pass.
    ASSERT_NE(DaclOf(ProductKey), DaclOf("SOFTWARE"));

    Lines lines;
    EXPECT_EQ(Run(lines), -1);
    EXPECT_EQ(lines, Lines{ProgressLine});
    // One call reads the list of SOFTWARE and one sets it on the product key.
    EXPECT_EQ(g_faults.securityCalls, 2);
    EXPECT_EQ(DaclOf(ProductKey), DaclOf("SOFTWARE"));

    // The real entry points, looked up in Advapi32.dll, do the same.
    GiveReadOnlyList(ProductKey);
    // Without the hook the calls are no longer counted, so only the resulting list is compared.
    // The read-only list was put back first to give the step something to change.
    g_productKeyApiHook = nullptr;
    EXPECT_EQ(Run(lines), -1);
    EXPECT_EQ(DaclOf(ProductKey), DaclOf("SOFTWARE"));
}

// The Windows 95 family keeps no access lists: an existing key is only
// opened, and no security call is made (run as Windows 98 by the test below).
TEST_F(ProductKeyStep, OnTheWindows95FamilyAnExistingKeyIsOnlyOpened)
{
    if (WindowsInfo::Instance().IsPlatformNT())
        GTEST_SKIP() << "runs as Windows 98 from ProductKeyStepAsWindows98";
    GiveReadOnlyList(ProductKey);
    // The system underneath still keeps access lists and only reports itself as Windows 98, so a
    // list changed by mistake would show up here.
    const std::string before = DaclOf(ProductKey);

    Lines lines;
    EXPECT_EQ(Run(lines), -1);
    EXPECT_EQ(lines, Lines{ProgressLine});
    EXPECT_EQ(g_faults.securityCalls, 0);
    EXPECT_EQ(DaclOf(ProductKey), before);
}

TEST(ProductKeyStepAsWindows98, ExistingKeyIsOnlyOpened)
{
    // Names a single test, because others in the fixture expect the list to be copied, which does
    // not happen on this family.
    wine_version::ExpectTestsPassAs("win98", "ProductKeyStep.OnTheWindows95FamilyAnExistingKeyIsOnlyOpened");
}

TEST_F(ProductKeyStep, UnattendedFailureLinesNameTheAdviceAndOnlyAdministratorsMayForce)
{
    const std::string created = "Creating Tessaro registry key failed; RegCreateKeyEx() failed: " + DeniedTrimmed;
    const std::string secured =
        "Setting access control for Tessaro registry key failed; RegSetKeySecurity() failed: " + DeniedTrimmed;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        long exitCode;
        std::string line;
    } cases[] = {
        {"power user, no -force", [] { g_faults.admin = false; g_faults.powerUser = true; }, 106,
         created + "; try running installer as Administrator, aborting"},
        {"power user with -force: only administrators may go on",
         [] { g_faults.admin = false; g_faults.powerUser = true; g_settings.force = true; }, 106,
         created + "; try running installer as Administrator, aborting"},
        {"plain user", [] { g_faults.admin = false; }, 106, created + "; try running installer as Power User, aborting"},
        {"administrator, no -force", [] {}, 106, created + ", aborting"},
        {"administrator with -force", [] { g_settings.force = true; }, -1, "Warning: " + created},
        {"unreadable token with -force: advice for a plain user, yet forced on",
         [] { g_faults.membershipFails = true; g_settings.force = true; }, -1,
         "Warning: " + created + "; try running installer as Power User"},
        {"existing key whose list cannot be set",
         [] {
             g_faults.createResult = ERROR_SUCCESS;
             g_faults.setSecurityResult = ERROR_ACCESS_DENIED;
             HKEY key = nullptr;
             RegCreateKeyExA(HKEY_LOCAL_MACHINE, ProductKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr);
             RegCloseKey(key);
         },
         106, secured + ", aborting"},
    };
    for (const Case& c : cases) {
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        g_faults = Faults();
        g_faults.createResult = ERROR_ACCESS_DENIED;
        c.setUp();
        Lines lines;
        EXPECT_EQ(Run(lines), c.exitCode) << c.what;
        EXPECT_EQ(lines, (Lines{ProgressLine, c.line})) << c.what;
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, ProductKey);
    }
}

TEST_F(ProductKeyStep, InteractiveFailureAsksAdministratorsAndOnlyWarnsOthers)
{
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: Wine shows no message boxes";
    const std::string text = "Creating Tessaro registry key failed.\nRegCreateKeyEx() failed: " + DeniedTrimmed + ".\n";
    const std::string question = "Continuing installation is not recommended. Do you want to continue anyway?";
    const std::vector<int> yesNo = {IDYES, IDNO};
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int answer;
        long exitCode;
        Lines lines;
        std::string boxText;
        std::vector<int> buttons;
    } cases[] = {
        {"administrator says No", [] {}, IDNO, 106,
         {ProgressLine, "Installation canceled by user (creating registry key failed)"}, text + question, yesNo},
        {"administrator says Yes", [] {}, IDYES, -1, {ProgressLine}, text + question, yesNo},
        {"power user: a warning, then the end",
         [] { g_faults.admin = false; g_faults.powerUser = true; }, IDOK, 106, {ProgressLine},
         text + "Try running installer as Administrator.\n", {IDOK}},
        {"unreadable token: Power User advice, still asked", [] { g_faults.membershipFails = true; }, IDYES, -1,
         {ProgressLine}, text + "Try running installer as Power User.\n" + question, yesNo},
    };
    for (const Case& c : cases) {
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        g_settings.interactive = true;
        g_faults = Faults();
        g_faults.createResult = ERROR_ACCESS_DENIED;
        c.setUp();
        BoxAnswerer answerer(c.answer);
        Lines lines;
        EXPECT_EQ(Run(lines), c.exitCode) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].caption, "Creating Tessaro Registry Key Failed") << c.what;
        EXPECT_EQ(boxes[0].text, c.boxText) << c.what;
        EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONWARNING)) << c.what;
        EXPECT_EQ(boxes[0].buttons, c.buttons) << c.what;
    }
}

}  // namespace
