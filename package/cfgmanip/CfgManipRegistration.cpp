// Self-registration of the configuration COM server. Every site carries its
// own copy of the DLL under the one CLSID, so the registration names the copy
// registered last; unregistering removes it only while it still names this
// copy, which keeps one site's removal from breaking another site.
#include "package/cfgmanip/CfgManipInterface.h"
#include "package/cfgmanip/CfgManipServer.h"

#include "package/ServiceName.h"
#include "package/common/ModulePath.h"

#include "rudaz/Handles.h"

#include <olectl.h>

#include <string>

namespace {

using OstranePackage::CfgManipClsidText;

std::wstring ClsidKeyPath()
{
    // Widening character by character is enough because the CLSID text is plain ASCII.
    std::string clsid = CfgManipClsidText;
    return L"SOFTWARE\\Classes\\CLSID\\" + std::wstring(clsid.begin(), clsid.end());
}

LONG SetString(HKEY key, const wchar_t* name, const std::wstring& value)
{
    // The size is in bytes and includes the terminator: "Apartment" has 9 characters, so (9 + 1) *
    // 2 = 20 bytes are written.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LONG CreateKey(HKEY parent, const std::wstring& path, RIDez::UniqueRegKey& key)
{
    // Opens the key if it already exists, so registering again simply overwrites the values of an
    // earlier registration.
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                           key.put(), nullptr);
}

// The InprocServer32 default value, empty when there is none.
std::wstring RegisteredServer(const std::wstring& clsidKey)
{
    RIDez::UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (clsidKey + L"\\InprocServer32").c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return L"";
    wchar_t value[MAX_PATH * 2] = {};
    // Registry strings may be stored without a terminator. Holding back one character of the
    // zeroed buffer, 519 of 520 usable, guarantees that the result ends in a null.
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return L"";
    return value;
}

// Turns a Win32 code into a failure HRESULT, for example 5 (access denied) into 0x80070005.
HRESULT FromWin32(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    std::wstring path;
    // ModulePath throws on failure, and callers of a DLL entry point expect an HRESULT instead.
    try {
        path = OstranePackage::ModulePath(OstranePackage::CfgManipModule());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
    std::wstring clsidKey = ClsidKeyPath();
    RIDez::UniqueRegKey clsid, server;
    // Each step runs only if the one before it succeeded, so error keeps the first failure and the
    // server key is used only after it has been opened.
    LONG error = CreateKey(HKEY_LOCAL_MACHINE, clsidKey, clsid);
    if (error == ERROR_SUCCESS)
        error = SetString(clsid.get(), nullptr, L"Tessaro Ostrane configuration manipulator");
    if (error == ERROR_SUCCESS)
        error = CreateKey(clsid.get(), L"InprocServer32", server);
    if (error == ERROR_SUCCESS)
        error = SetString(server.get(), nullptr, path);
    // Apartment has COM create and call each object in a single-threaded apartment.
    if (error == ERROR_SUCCESS)
        error = SetString(server.get(), L"ThreadingModel", L"Apartment");
    return error == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    std::wstring path;
    try {
        path = OstranePackage::ModulePath(OstranePackage::CfgManipModule());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
    std::wstring clsidKey = ClsidKeyPath();
    std::wstring registered = RegisteredServer(clsidKey);
    // CanonicalDirectory also works on a file path: it makes both absolute and upper-cased, so a
    // difference in letter case alone does not count as another copy. S_FALSE is still a success
    // code, so a caller testing with SUCCEEDED does not see an error.
    if (!registered.empty() &&
        OstranePackage::CanonicalDirectory(registered) != OstranePackage::CanonicalDirectory(path))
        return S_FALSE;  // another site's copy is the registered one now
    // The subkey goes first because RegDeleteKeyW refuses a key that still has subkeys. A key that
    // is already gone is accepted in both deletions, which lets unregistering be repeated.
    LONG error = RegDeleteKeyW(HKEY_LOCAL_MACHINE, (clsidKey + L"\\InprocServer32").c_str());
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
        return FromWin32(error);
    error = RegDeleteKeyW(HKEY_LOCAL_MACHINE, clsidKey.c_str());
    return error == ERROR_FILE_NOT_FOUND ? S_OK : FromWin32(error);
}
