#include "installer/sites/ProductKeyStep.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "installer/EnvironmentChecks.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/sites/SiteStepTexts.h"
#include "rudaz/DllLoader.h"
#include "rudaz/Handles.h"
#include "rudaz/WindowsInfo.h"

#include <vector>

ProductKeyApiHook g_productKeyApiHook = nullptr;

namespace {

const char* const ProductKey = "SOFTWARE\\Tessaro";
const char* const ParentKey = "SOFTWARE";
// Large enough for any access list a key is seen with.
const DWORD DescriptorBufferSize = 204800;

void ThrowIfFailed(const char* operation, LONG result)
{
    if (result != ERROR_SUCCESS)
        throw InstallError(FailedCallText(operation, static_cast<DWORD>(result)));
}

// keyOpened is set as soon as the key exists; a later failure concerns only
// its access list.
void CreateAndSecure(bool& keyOpened)
{
    ProductKeyApi api = {&RegCreateKeyExA, nullptr, nullptr};
    if (g_productKeyApiHook)
        g_productKeyApiHook(api);
    RIDez::UniqueRegKey key;
    DWORD disposition = 0;
    ThrowIfFailed("RegCreateKeyEx()", api.createKey(HKEY_LOCAL_MACHINE, ProductKey, 0, nullptr,
                                                    REG_OPTION_NON_VOLATILE, READ_CONTROL | WRITE_DAC, nullptr,
                                                    key.put(), &disposition));
    keyOpened = true;
    RIDez::DllLoader advapi32(true, "Advapi32.dll");
    // A new key already has the rights it was created with; the Windows 95
    // family has no access lists at all.
    if (!WindowsInfo::Instance().IsPlatformNT() || disposition != REG_OPENED_EXISTING_KEY)
        return;
    if (!api.getKeySecurity)
        api.getKeySecurity = advapi32.ProcAs<decltype(api.getKeySecurity)>("RegGetKeySecurity");
    if (!api.setKeySecurity)
        api.setKeySecurity = advapi32.ProcAs<decltype(api.setKeySecurity)>("RegSetKeySecurity");
    RIDez::UniqueRegKey parent;
    ThrowIfFailed("RegOpenKeyEx()", RegOpenKeyExA(HKEY_LOCAL_MACHINE, ParentKey, 0, READ_CONTROL, parent.put()));
    std::vector<BYTE> descriptor(DescriptorBufferSize);
    DWORD size = DescriptorBufferSize;
    ThrowIfFailed("RegGetKeySecurity()",
                  api.getKeySecurity(parent.get(), DACL_SECURITY_INFORMATION, descriptor.data(), &size));
    ThrowIfFailed("RegSetKeySecurity()", api.setKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor.data()));
}

// The exception's text without the line break and the period it may end with.
std::string TrimmedMessage(std::string message)
{
    if (!message.empty() && message.back() == '\n')
        message.pop_back();
    if (!message.empty() && message.back() == '\r')
        message.pop_back();
    if (!message.empty() && message.back() == '.')
        message.pop_back();
    return message;
}

bool IsPowerUser()
{
    try {
        return IsGroupMember(PowerUsersRid);
    } catch (const std::exception&) {
        return false;
    }
}

void ReportFailure(bool keyOpened, const std::string& what)
{
    const std::string message = TrimmedMessage(what);
    const bool admin = IsAdministrator(false);
    const bool powerUser = IsPowerUser();
    // A failed test gives the user the benefit of the doubt for going on,
    // though not for the advice.
    const bool policyAdmin = IsAdministrator(true);

    const std::string box = SiteStepTexts::ProductKeyFailedBox(keyOpened, message, admin, powerUser);
    const std::string line = SiteStepTexts::ProductKeyFailedLine(keyOpened, message, admin, powerUser);
    if (!policyAdmin) {
        const FatalFailure refused = {SiteStepTexts::ProductKeyFailedCaption, ExitCode::ProductKeyFailed,
                                      ExitCode::ProductKeyFailed, false, MB_ICONWARNING | MB_OK};
        ReportFatal(refused, box, line + ", aborting");
    }
    const StepFailure step = {SiteStepTexts::ProductKeyFailedCaption, SiteStepTexts::ProductKeyQuestion,
                              SiteStepTexts::ProductKeyCancelReason, ", aborting", ExitCode::ProductKeyFailed};
    ApplyFailurePolicy(step, box, line);
}

}  // namespace

void CreateProductKey()
{
    WriteLine(SiteStepTexts::CreatingProductKey);
    bool keyOpened = false;
    try {
        CreateAndSecure(keyOpened);
    } catch (const std::exception& e) {
        ReportFailure(keyOpened, e.what());
    }
}
