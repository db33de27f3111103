/*
 * Checks the administrator test and the Windows version test that can end an installer run early,
 * through their exit codes, console lines and message boxes. A hook swaps the Windows token calls
 * for fakes that read one shared fake token, so a test sets groups or a fault there and then runs
 * the check. The fixture resets that token, the hook and the global settings around its tests,
 * since they would otherwise leak from one to the next. The tests for old Windows releases skip
 * themselves on the wrong version; the OldWindows tests at the end run them in copies of this
 * program that report win98 or nt351.
 */
#include "installer/EnvironmentChecks.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/WindowsInfo.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/unit/environment/WineVersionCopy.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A stand-in token: the groups GetTokenInformation reports and the failures
// the Windows calls should show. Wine never fails a token query of its own
// process, so these faults only exist here.
struct FakeToken {
    // Null puts a null pointer into the group entry, while Invalid points at a SID with a bad
    // revision. The code under test has to step over both kinds.
    enum class Sid { Administrators, Users, Null, Invalid };
    std::vector<std::pair<Sid, DWORD>> groups;  // SID and attributes
    DWORD allocateError = 0;                    // AllocateAndInitializeSid fails with it
    bool allocateNull = false;                  // ... or succeeds with a null SID
    bool sidInvalid = false;                    // IsValidSid rejects every SID, the built one first
    // Zero means no fault here and in the other error fields, so a default FakeToken fails nowhere
    // and merely holds no groups.
    DWORD openError = 0;
    DWORD sizeQueryError = 0;  // instead of ERROR_INSUFFICIENT_BUFFER
    DWORD dataQueryError = 0;
    int freeCalls = 0;
    int openCalls = 0;
};
FakeToken g_fake;
// The table as it was before the fakes went in. They forward to it whenever no fault is set, so
// InstallFake has to run before any of them is called.
TokenGroupApi g_real;

// SIDs the fake token holds: S-1-5-32-544, S-1-5-32-545, and one whose
// revision no Windows knows.
const BYTE AdministratorsSid[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
const BYTE UsersSid[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 2, 0, 0};
// Differs from AdministratorsSid only in its first byte, the revision. A comparison that looked at
// the remaining bytes alone would take it for Administrators.
const BYTE InvalidSid[] = {9, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};

BOOL WINAPI FakeAllocate(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0, DWORD s1, DWORD s2, DWORD s3,
                         DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid)
{
    if (g_fake.allocateError != 0) {
        SetLastError(g_fake.allocateError);
        return FALSE;
    }
    // Success with a null pointer sets no last error, so the caller can notice this case only by
    // looking at the pointer itself.
    if (g_fake.allocateNull) {
        *sid = nullptr;
        return TRUE;
    }
    return g_real.allocateAndInitializeSid(authority, count, s0, s1, s2, s3, s4, s5, s6, s7, sid);
}

BOOL WINAPI FakeIsValid(PSID sid)
{
    // The SID passed in is a real, allocated one even when it is rejected here, so the caller
    // still has to free it.
    if (g_fake.sidInvalid)
        return FALSE;
    return g_real.isValidSid(sid);
}

PVOID WINAPI FakeFree(PSID sid)
{
    // The count lets a test prove that an error path released its SID; the real call still
    // follows, so the memory is given back.
    ++g_fake.freeCalls;
    return g_real.freeSid(sid);
}

BOOL WINAPI FakeOpen(HANDLE process, DWORD access, PHANDLE token)
{
    // Counted ahead of the fault, so a failed attempt counts too and zero proves that no token was
    // asked for.
    ++g_fake.openCalls;
    if (g_fake.openError != 0) {
        SetLastError(g_fake.openError);
        return FALSE;
    }
    // Opens the real process token so the caller gets a genuine handle. Its contents play no part,
    // because FakeGetTokenInformation ignores the handle and answers from g_fake.
    return g_real.openProcessToken(process, access, token);
}

BOOL WINAPI FakeGetTokenInformation(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID buffer, DWORD size, PDWORD needed)
{
    // The SIDs lie behind the group array in the same buffer. TOKEN_GROUPS already contains one
    // entry, so this leaves one spare and is never zero, even without groups. With 4-byte pointers
    // and one group the header is 12 + 8 = 20 bytes and the total 20 + 16 = 36.
    const DWORD header = sizeof(TOKEN_GROUPS) + sizeof(SID_AND_ATTRIBUTES) * g_fake.groups.size();
    const DWORD total = header + sizeof AdministratorsSid * g_fake.groups.size();
    // A null buffer is the size query. It fails in every case, as the real call does, and the size
    // is stored even under a fault, so only the error code tells the caller whether it may go on.
    if (buffer == nullptr) {
        *needed = total;
        SetLastError(g_fake.sizeQueryError != 0 ? g_fake.sizeQueryError : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (g_fake.dataQueryError != 0) {
        SetLastError(g_fake.dataQueryError);
        return FALSE;
    }
    if (size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BYTE* bytes = static_cast<BYTE*>(buffer);
    TOKEN_GROUPS* groups = static_cast<TOKEN_GROUPS*>(buffer);
    groups->GroupCount = static_cast<DWORD>(g_fake.groups.size());
    for (size_t i = 0; i < g_fake.groups.size(); ++i) {
        // The i-th SID sits i times 16 bytes after the header; the three arrays have the same
        // length, so one stride serves them all.
        BYTE* sid = bytes + header + i * sizeof AdministratorsSid;
        const BYTE* source = g_fake.groups[i].first == FakeToken::Sid::Users     ? UsersSid
                             : g_fake.groups[i].first == FakeToken::Sid::Invalid ? InvalidSid
                                                                                  : AdministratorsSid;
        std::memcpy(sid, source, sizeof AdministratorsSid);
        // For Null the slot has been filled with the Administrators bytes, but nothing points to
        // it, so they cannot cause a match.
        groups->Groups[i].Sid = g_fake.groups[i].first == FakeToken::Sid::Null ? nullptr : sid;
        groups->Groups[i].Attributes = g_fake.groups[i].second;
    }
    return TRUE;
}

void InstallFake(TokenGroupApi& api)
{
    // The table must arrive with the real functions in it. Saving one that already held the fakes
    // would make them forward to themselves without end.
    g_real = api;
    api.allocateAndInitializeSid = FakeAllocate;
    api.isValidSid = FakeIsValid;
    api.freeSid = FakeFree;
    api.openProcessToken = FakeOpen;
    api.getTokenInformation = FakeGetTokenInformation;
}

// Every test starts from a token that holds Administrators, in unattended
// mode without -force.
class EnvironmentChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears faults and counters as well as groups.
        // EveryFailureIsAnInstallErrorAndTheSidIsFreed calls SetUp again for each of its cases and
        // depends on this.
        g_fake = FakeToken();
        g_fake.groups = {{FakeToken::Sid::Administrators, SE_GROUP_ENABLED}};
        g_tokenGroupApiHook = InstallFake;
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
    }
    void TearDown() override
    {
        g_tokenGroupApiHook = nullptr;
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
    }

    // Runs a check; returns its exit code (0 when it let the run go on) and
    // what it wrote to standard output.
    static DWORD RunCheck(void (*check)(), std::string& output)
    {
        testing::internal::CaptureStdout();
        DWORD code = 0;
        // SilentExit is how a check ends the run, so it is turned into a code here. Other
        // exceptions are not caught and fail the test that called.
        try {
            check();
        } catch (const SilentExit& e) {
            code = e.ExitCode();
        }
        output = testing::internal::GetCapturedStdout();
        return code;
    }
};

TEST_F(EnvironmentChecks, RealTokenUnderWineHoldsAdministrators)
{
    // SetUp has installed the fakes; without the hook the query goes to the real Windows calls and
    // the process's own token.
    g_tokenGroupApiHook = nullptr;
    EXPECT_TRUE(IsGroupMember(AdministratorsRid));
}

TEST_F(EnvironmentChecks, MembershipIsDecidedBySidAloneInGroupOrder)
{
    using S = FakeToken::Sid;
    struct Case {
        const char* what;
        std::vector<std::pair<S, DWORD>> groups;
        bool expected;
    } cases[] = {
        {"deny-only Administrators still counts", {{S::Administrators, SE_GROUP_USE_FOR_DENY_ONLY}}, true},
        {"disabled Administrators still counts", {{S::Administrators, 0}}, true},
        {"null and invalid SIDs are passed over",
         {{S::Null, SE_GROUP_ENABLED}, {S::Invalid, SE_GROUP_ENABLED}, {S::Administrators, SE_GROUP_ENABLED}},
         true},
        {"an invalid SID with the right bytes is no match", {{S::Invalid, SE_GROUP_ENABLED}}, false},
        {"only Users", {{S::Users, SE_GROUP_ENABLED}}, false},
        {"no groups at all", {}, false},
    };
    for (const Case& c : cases) {
        g_fake.groups = c.groups;
        EXPECT_EQ(c.expected, IsGroupMember(AdministratorsRid)) << c.what;
    }
    // The same token as in a passing case, asked for another rid: a match on the authority or on
    // the first subauthority alone would wrongly answer true.
    g_fake.groups = {{S::Administrators, SE_GROUP_ENABLED}};
    EXPECT_FALSE(IsGroupMember(PowerUsersRid)) << "the rid picks the group";
}

TEST_F(EnvironmentChecks, EveryFailureIsAnInstallErrorAndTheSidIsFreed)
{
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::string text;
        // Zero where no SID was ever handed out, one as soon as the allocation succeeded,
        // whichever later step fails.
        int freeCalls;
    } cases[] = {
        {"allocation fails", [] { g_fake.allocateError = ERROR_ACCESS_DENIED; },
         "AllocateAndInitializeSid() failed: " + WinErrorText(ERROR_ACCESS_DENIED), 0},
        {"allocation gives no SID", [] { g_fake.allocateNull = true; },
         "AllocateAndInitializeSid() failed: NULL SID returned.", 0},
        {"allocation gives an invalid SID", [] { g_fake.sidInvalid = true; },
         "AllocateAndInitializeSid() failed: Invalid SID returned.", 1},
        {"token cannot be opened", [] { g_fake.openError = ERROR_ACCESS_DENIED; },
         "OpenProcessToken() failed: " + WinErrorText(ERROR_ACCESS_DENIED), 1},
        // The size query reports the bare system message, without the code.
        {"size query fails", [] { g_fake.sizeQueryError = ERROR_INVALID_HANDLE; },
         "GetTokenInformation() failed: " + WinErrorMessage(ERROR_INVALID_HANDLE), 1},
        {"data query fails", [] { g_fake.dataQueryError = ERROR_NOACCESS; },
         "GetTokenInformation() failed: " + WinErrorText(ERROR_NOACCESS), 1},
    };
    for (const Case& c : cases) {
        // Wipes the previous case's fault and its free count. It has to come before the new fault
        // is set, or it would erase that one.
        SetUp();
        c.fault();
        try {
            IsGroupMember(AdministratorsRid);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const InstallError& e) {
            EXPECT_EQ(c.text, e.what()) << c.what;
        }
        // Compared before the IsAdministrator calls below, which may free further SIDs and raise
        // the count.
        EXPECT_EQ(c.freeCalls, g_fake.freeCalls) << c.what;
        EXPECT_FALSE(IsAdministrator(false)) << c.what << ": the fallback is the answer";
        EXPECT_TRUE(IsAdministrator(true)) << c.what;
    }
}

TEST_F(EnvironmentChecks, NonAdministratorEndsTheRunWith131EvenWithForce)
{
    g_fake.groups = {{FakeToken::Sid::Users, SE_GROUP_ENABLED}};
    // Force overrides the version check but not this one, so both values must give the same code
    // and the same line.
    for (bool force : {false, true}) {
        g_settings.force = force;
        std::string output;
        EXPECT_EQ(131u, RunCheck(CheckAdministrator, output)) << "force " << force;
        EXPECT_EQ("This program must be run by a user with administrator privileges, aborting.\n", output);
    }
}

TEST_F(EnvironmentChecks, NonAdministratorInteractiveGetsAnErrorBoxTheLineAnd131)
{
    g_fake.groups = {{FakeToken::Sid::Users, SE_GROUP_ENABLED}};
    g_settings.interactive = true;
    // Has to exist before the check runs, because a message box holds up its caller until somebody
    // answers it.
    BoxAnswerer answerer;
    std::string output;
    EXPECT_EQ(131u, RunCheck(CheckAdministrator, output));
    EXPECT_EQ("This program must be run by a user with administrator privileges, aborting.\n", output);
    ExpectBoxesShown(answerer.Boxes(), {{"Installation Aborted",
                                         "This program must be run by a user with administrator privileges.",
                                         MB_ICONERROR, {IDOK}, IDOK}});
}

TEST_F(EnvironmentChecks, FailingAdministratorTestLetsTheRunGoOn)
{
    // Only a definite "not a member" may stop the run. Here membership stays unknown, and the
    // check neither aborts nor prints anything.
    g_fake.openError = ERROR_ACCESS_DENIED;
    std::string output;
    EXPECT_EQ(0u, RunCheck(CheckAdministrator, output));
    EXPECT_EQ("", output);
}

TEST_F(EnvironmentChecks, CurrentWindowsPassesBothChecksSilently)
{
    g_tokenGroupApiHook = nullptr;
    std::string output;
    EXPECT_EQ(0u, RunCheck(CheckAdministrator, output));
    EXPECT_EQ(0u, RunCheck(CheckWindowsVersion, output));
    EXPECT_EQ("", output);
}

// The Windows 95 family, in the win98 copy started below.
TEST_F(EnvironmentChecks, AsWin98_EveryoneIsAMemberWithoutATokenQuery)
{
    if (WindowsInfo::Instance().IsPlatformNT())
        GTEST_SKIP() << "only in the win98 copy";
    // With no groups to find, a true answer cannot come from the token; the open count of zero
    // then shows that it was not even opened.
    g_fake.groups = {};
    EXPECT_TRUE(IsGroupMember(AdministratorsRid));
    EXPECT_TRUE(IsGroupMember(PowerUsersRid));
    EXPECT_EQ(0, g_fake.openCalls);
}

TEST_F(EnvironmentChecks, AsWin98_VersionCheckAbortsWith130OrWarnsWithForce)
{
    if (WindowsInfo::Instance().IsPlatformNT())
        GTEST_SKIP() << "only in the win98 copy";
    std::string output;
    EXPECT_EQ(130u, RunCheck(CheckWindowsVersion, output));
    EXPECT_EQ("Ostrane requires Windows NT 4.0, or higher (use /Force flag to override version checking), "
              "aborting\n",
              output);
    // The same version is now let through: the code changes from 130 to 0 and the abort line
    // becomes a warning.
    g_settings.force = true;
    EXPECT_EQ(0u, RunCheck(CheckWindowsVersion, output));
    EXPECT_EQ("Warning: Ostrane requires Windows NT 4.0, or higher\n", output);
}

// NT 3.51, in the nt351 copy started below: the NT release just below the
// threshold is refused like the Windows 95 family.
TEST_F(EnvironmentChecks, AsNT351_VersionCheckAbortsWith130)
{
    // Compares the exact version, not just the platform, because a current Windows is NT as well
    // and would pass the check.
    if (WindowsInfo::Instance().Version() != VersionTriple{VER_PLATFORM_WIN32_NT, 3, 51})
        GTEST_SKIP() << "only in the nt351 copy";
    std::string output;
    EXPECT_EQ(130u, RunCheck(CheckWindowsVersion, output));
    EXPECT_EQ("Ostrane requires Windows NT 4.0, or higher (use /Force flag to override version checking), "
              "aborting\n",
              output);
}

// Also in the win98 copy, and only where boxes can be shown: the question is
// answered No, Yes and with Enter. Only Yes goes on; a refusal writes nothing.
TEST_F(EnvironmentChecks, AsWin98Interactive_VersionQuestionDefaultsToNoAndOnlyYesGoesOn)
{
    if (WindowsInfo::Instance().IsPlatformNT())
        GTEST_SKIP() << "only in the win98 copy";
    if (!CanShowWindows())
        GTEST_SKIP() << "no display";
    g_settings.interactive = true;
    const struct {
        int answer;
        DWORD exitCode;
    } cases[] = {
        {IDNO, 130},
        {IDYES, 0},
        // Enter takes the default, which must be the refusal
        {BoxAnswerer::PressEnter, 130},
    };
    for (const auto& c : cases) {
        // A new answerer for each case, so its list holds the boxes of this run alone and the
        // count of one below is meaningful.
        BoxAnswerer answerer(c.answer);
        std::string output;
        EXPECT_EQ(c.exitCode, RunCheck(CheckWindowsVersion, output)) << "answer " << c.answer;
        EXPECT_EQ("", output) << "answer " << c.answer;
        std::vector<BoxAnswerer::Box> boxes = answerer.Boxes();
        // Stops the test when no box was recorded, since the lines below read boxes[0].
        ASSERT_EQ(1u, boxes.size()) << "answer " << c.answer;
        EXPECT_EQ("Unsupported OS Version Detected", boxes[0].caption);
        EXPECT_EQ("The minimum requirement for installing Ostrane is Windows NT 4.0.\n"
                  "Does your system meet Ostrane minimum requirements?",
                  boxes[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), boxes[0].icon);
        EXPECT_EQ((std::vector<int>{IDYES, IDNO}), boxes[0].buttons);
        EXPECT_EQ(IDNO, boxes[0].defPushButton);
    }
}

TEST(OldWindows, Windows95FamilyTakesItsOwnPaths)
{
    // The underscore before the star matters: it keeps AsWin98Interactive_ out of this run, as
    // that test needs a display and has a starter of its own.
    wine_version::ExpectTestsPassAs("win98", "EnvironmentChecks.AsWin98_*");
}

TEST(OldWindows, NT351IsRefused)
{
    wine_version::ExpectTestsPassAs("nt351", "EnvironmentChecks.AsNT351_*");
}

TEST(OldWindows, Windows95FamilyIsAskedInInteractiveMode)
{
    // The test in the copy makes this check too; making it here reports the skip in this run's own
    // result, before a copy is started.
    if (!CanShowWindows())
        GTEST_SKIP() << "no display: the version question cannot be shown; run the suite with DISPLAY set (Xvfb)";
    wine_version::ExpectTestsPassAs("win98", "EnvironmentChecks.AsWin98Interactive_*");
}

}  // namespace
