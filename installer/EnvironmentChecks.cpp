/*
 * Decides whether the run may go on, by walking the groups in the process token and by comparing
 * the Windows version. IsGroupMember throws when a lookup or query fails; IsAdministrator turns
 * standard exceptions into its caller's fallback, and CheckAdministrator passes true, so such a
 * failure does not end the run. The advapi32 functions are looked up anew for each test and pass
 * through g_tokenGroupApiHook before use. What happens on an old Windows is left to
 * ApplyFailurePolicy.
 */
#include "installer/EnvironmentChecks.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/StructuredException.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/common/Console.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/DllLoaderLibraries.h"
#include "rudaz/Handles.h"
#include "rudaz/WindowsInfo.h"

#include <memory>
#include <new>

TokenGroupApiHook g_tokenGroupApiHook = nullptr;

namespace {

const char* const NotAdministratorLine =
    "This program must be run by a user with administrator privileges, aborting.";
const char* const NotAdministratorBox = "This program must be run by a user with administrator privileges.";
const char* const NotAdministratorCaption = "Installation Aborted";
constexpr DWORD NotAdministratorExitCode = 131;

const StepFailure OldWindowsStep = {
    "Unsupported OS Version Detected",
    nullptr,  // the interactive text is a question of its own
    nullptr,  // a refusal writes no cancel line
    " (use /Force flag to override version checking), aborting",
    130,
    true,  // No is the default
    false,
};
const char* const OldWindowsQuestion =
    "The minimum requirement for installing Ostrane is Windows NT 4.0.\n"
    "Does your system meet Ostrane minimum requirements?";
const char* const OldWindowsText = "Ostrane requires Windows NT 4.0, or higher";

TokenGroupApi LoadTokenGroupApi(const RIDez::DllLoader& advapi)
{
    TokenGroupApi api = {};
    try {
        // Each by its SDK name, before anything is called.
        api.allocateAndInitializeSid =
            advapi.ProcAs<decltype(api.allocateAndInitializeSid)>("AllocateAndInitializeSid");
        api.isValidSid = advapi.ProcAs<decltype(api.isValidSid)>("IsValidSid");
        api.freeSid = advapi.ProcAs<decltype(api.freeSid)>("FreeSid");
        api.openProcessToken = advapi.ProcAs<decltype(api.openProcessToken)>("OpenProcessToken");
        api.getTokenInformation = advapi.ProcAs<decltype(api.getTokenInformation)>("GetTokenInformation");
        api.equalSid = advapi.ProcAs<decltype(api.equalSid)>("EqualSid");
    } catch (const RIDez::DllLoader::Err& e) {
        // Loader errors leave as InstallError, so callers need not know the loader's own exception
        // type.
        throw InstallError(e.what());
    }
    // Runs after the last lookup, so the hook can replace entries without being overwritten.
    if (g_tokenGroupApiHook != nullptr)
        g_tokenGroupApiHook(api);
    return api;
}

// Frees the group SID through the same library that allocated it.
class AllocatedSid {
public:
    AllocatedSid(const TokenGroupApi& api) : m_api(api) {}
    AllocatedSid(const AllocatedSid&) = delete;
    AllocatedSid& operator=(const AllocatedSid&) = delete;
    ~AllocatedSid()
    {
        if (m_sid != nullptr)
            m_api.freeSid(m_sid);
    }
    PSID* put() { return &m_sid; }
    PSID get() const { return m_sid; }

private:
    // Held by reference: the table, and the library behind it, must outlive this object. In
    // IsGroupMember the loader and table are declared first, so FreeSid runs before the library is
    // released.
    const TokenGroupApi& m_api;
    PSID m_sid = nullptr;
};

}  // namespace

bool IsGroupMember(DWORD rid)
{
    // A loader of its own for each test, freed when the test ends.
    std::unique_ptr<RIDez::Advapi32Loader> advapi;
    try {
        advapi = std::make_unique<RIDez::Advapi32Loader>();
    } catch (const RIDez::DllLoader::Err& e) {
        throw InstallError(e.what());
    }
    // Comes before the platform test, so a missing entry point throws on the Windows 95 family
    // too.
    const TokenGroupApi api = LoadTokenGroupApi(*advapi);

    // The Windows 95 family has no groups: everybody may install.
    if (!WindowsInfo::Instance().IsPlatformNT())
        return true;

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    AllocatedSid group(api);
    // Two subauthorities under the NT authority name a built-in group: rid 544 gives S-1-5-32-544,
    // the Administrators.
    if (!api.allocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0,
                                      group.put())) {
        // Read at once, before building the message can change the thread's last error.
        DWORD error = GetLastError();
        throw InstallError(FailedCallText("AllocateAndInitializeSid()", error));
    }
    if (group.get() == nullptr)
        throw InstallError("AllocateAndInitializeSid() failed: NULL SID returned.");
    if (!api.isValidSid(group.get()))
        throw InstallError("AllocateAndInitializeSid() failed: Invalid SID returned.");

    RIDez::UniqueHandle token;
    if (!api.openProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) {
        DWORD error = GetLastError();
        throw InstallError(FailedCallText("OpenProcessToken()", error));
    }

    DWORD size = 0;
    // With no buffer this call is expected to fail with ERROR_INSUFFICIENT_BUFFER and leave the
    // needed byte count in size; any other error ends the test.
    if (!api.getTokenInformation(token.get(), TokenGroups, nullptr, 0, &size)) {
        DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER)
            throw InstallError("GetTokenInformation() failed: " + WinErrorMessage(error));
    }
    // GPTR memory is fixed, so the returned handle is itself the pointer used below.
    RIDez::UniqueGlobal buffer(GlobalAlloc(GPTR, size));
    if (!buffer)
        ThrowOutOfMemory();
    // Fails if the token's group list has outgrown the size measured above; there is no second
    // attempt.
    if (!api.getTokenInformation(token.get(), TokenGroups, buffer.get(), size, &size)) {
        DWORD error = GetLastError();
        throw InstallError(FailedCallText("GetTokenInformation()", error));
    }

    // Deny-only and disabled groups count too: the token holds the group.
    const TOKEN_GROUPS* groups = static_cast<const TOKEN_GROUPS*>(buffer.get());
    // Null or invalid entries are skipped, because EqualSid is defined only for valid SIDs.
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        PSID sid = groups->Groups[i].Sid;
        if (sid != nullptr && api.isValidSid(sid) && api.equalSid(sid, group.get()))
            return true;
    }
    return false;
}

bool IsAdministrator(bool fallback)
{
    // Exceptions not derived from std::exception still reach the caller.
    try {
        return IsGroupMember(AdministratorsRid);
    } catch (const std::exception&) {
        return fallback;
    }
}

void CheckAdministrator()
{
    // A test that cannot be made lets the installation go on; Windows itself
    // will refuse what an ordinary user may not do.
    if (IsAdministrator(true))
        return;
    WriteLine(NotAdministratorLine);
    if (g_settings.interactive)
        ReportFatal(NotAdministratorCaption, NotAdministratorBox, NotAdministratorLine, NotAdministratorExitCode);
    // Reached in unattended mode, where the line written above has already given the reason.
    throw SilentExit(NotAdministratorExitCode);
}

void CheckWindowsVersion()
{
    // An unknown version (GetVersionExA failed) counts as too old.
    if (WindowsInfo::Instance().AtLeast(WindowsNT4))
        return;
    // If this returns, the installation goes on; a refusal leaves as SilentExit with the step's
    // code, 130.
    ApplyFailurePolicy(OldWindowsStep, OldWindowsQuestion, OldWindowsText);
}
