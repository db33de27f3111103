// OstraneCfgManip.dll loaded and called the way the installer's server step
// and the uninstaller call it, then used through COM like a client would.
#include "tests/e2e/package/PackageFixture.h"

#include "package/cfgmanip/CfgManipInterface.h"
#include "rudaz/Handles.h"

#include <gtest/gtest.h>

#include <ole2.h>

using namespace PackageTest;

namespace {

// Relative to HKEY_LOCAL_MACHINE, which the helpers below pass as the root themselves.
const std::string ClsidKey = std::string("SOFTWARE\\Classes\\CLSID\\") + OstranePackage::CfgManipClsidText;

// The default value (nullptr) or a named value of a key below HKLM; empty
// when missing.
std::string ReadMachineString(const std::string& key, const char* value)
{
    RIDez::UniqueRegKey handle;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) != ERROR_SUCCESS)
        return "";
    char data[1024] = {};
    // One byte is held back so that the zero-filled last byte still ends the string when the value
    // was stored without a terminator. A value longer than 1023 bytes makes the query fail and
    // reads as empty.
    DWORD size = sizeof data - 1;
    if (RegQueryValueExA(handle.get(), value, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        return "";
    return data;
}

bool MachineKeyExists(const std::string& key)
{
    RIDez::UniqueRegKey handle;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) == ERROR_SUCCESS;
}

void DeleteRegistration()
{
    // RegDeleteKeyA refuses a key that still has subkeys, so InprocServer32 has to go before the
    // class key. The results are ignored because a missing key is the normal case in SetUp.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (ClsidKey + "\\InprocServer32").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, ClsidKey.c_str());
}

// Loads a copy of the DLL and calls one of its self-registration exports,
// as the installer does: inside an OLE initialisation, without arguments.
HRESULT CallEntry(const std::string& dll, const char* entry)
{
    OleInitialize(nullptr);
    // Stays in place when the export is not found, so a caller comparing with S_OK or S_FALSE
    // fails too instead of seeing a stale success.
    HRESULT result = E_UNEXPECTED;
    {
        // The inner block ends the module's lifetime before OleUninitialize; the function pointer
        // points into the DLL and must not be used after it.
        RIDez::UniqueModule module(LoadLibraryA(dll.c_str()));
        EXPECT_TRUE(module) << dll << ": " << GetLastError();
        auto function = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
            reinterpret_cast<void*>(GetProcAddress(module.get(), entry)));
        EXPECT_NE(nullptr, function) << entry;
        if (function)
            result = function();
    }
    OleUninitialize();
    return result;
}

// Two copies of one DLL in different directories, so that a test can tell from the registered path
// which copy wrote it. The registration is machine-wide state shared by the tests, hence its
// removal both before and after each one.
class CfgManipServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteRegistration();
        m_first = FreshDirectory("cfgmanip one");
        m_second = FreshDirectory("cfgmanip two");
        CopyStaged({"OstraneCfgManip.dll"}, m_first);
        CopyStaged({"OstraneCfgManip.dll"}, m_second);
    }
    void TearDown() override
    {
        // The registration goes first, so the registry never names a DLL that has just been
        // deleted.
        DeleteRegistration();
        RemoveTree(m_first);
        RemoveTree(m_second);
    }

    std::string m_first;
    std::string m_second;
};

TEST_F(CfgManipServer, RegisterNamesTheDllItselfAndUnregisterRemovesTheClsid)
{
    std::string dll = m_first + "\\OstraneCfgManip.dll";

    EXPECT_EQ(S_OK, CallEntry(dll, "DllRegisterServer"));
    // The server path is the key's default value, hence nullptr. It must be the path this copy was
    // loaded from.
    EXPECT_EQ(dll, ReadMachineString(ClsidKey + "\\InprocServer32", nullptr));
    EXPECT_EQ("Apartment", ReadMachineString(ClsidKey + "\\InprocServer32", "ThreadingModel"));

    EXPECT_EQ(S_OK, CallEntry(dll, "DllUnregisterServer"));
    EXPECT_FALSE(MachineKeyExists(ClsidKey));
    // A second removal finds nothing and is still fine.
    EXPECT_EQ(S_OK, CallEntry(dll, "DllUnregisterServer"));
}

TEST_F(CfgManipServer, RegisteredClassIsCreatableThroughCom)
{
    ASSERT_EQ(S_OK, CallEntry(m_first + "\\OstraneCfgManip.dll", "DllRegisterServer"));

    // CallEntry closed its own OLE initialisation, so COM is started again here. CoInitialize
    // gives a single-threaded apartment, which suits the "Apartment" model the DLL registers.
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    OstranePackage::IOstraneCfgManip* manip = nullptr;
    HRESULT created = CoCreateInstance(OstranePackage::CLSID_OstraneCfgManip, nullptr, CLSCTX_INPROC_SERVER,
                                       OstranePackage::IID_IOstraneCfgManip, reinterpret_cast<void**>(&manip));
    EXPECT_EQ(S_OK, created);
    if (manip) {
        BSTR path = nullptr;
        EXPECT_EQ(S_OK, manip->GetSettingsPath(&path));
        // Widens char by char, which gives the right text as long as the temporary path is plain
        // ASCII.
        std::wstring expected(m_first.begin(), m_first.end());
        // A null BSTR is compared as an empty string, because building a wstring from a null
        // pointer is undefined.
        EXPECT_EQ(expected + L"\\Ostrane.osf", std::wstring(path ? path : L""));
        // The caller owns the returned string; SysFreeString accepts null, so a failed call needs
        // no branch. The object in turn must be released before CoUninitialize.
        SysFreeString(path);
        manip->Release();
    }
    CoUninitialize();
}

// Both copies share one class key, so the second registration replaces the first. The first copy
// then finds a path that is not its own and must leave the key alone. S_FALSE also counts as
// success in COM, so the exact value is compared: SUCCEEDED could not tell "left alone" from
// "removed".
TEST_F(CfgManipServer, UnregisteringAnotherSitesCopyKeepsTheRegistration)
{
    std::string registered = m_second + "\\OstraneCfgManip.dll";
    ASSERT_EQ(S_OK, CallEntry(m_first + "\\OstraneCfgManip.dll", "DllRegisterServer"));
    ASSERT_EQ(S_OK, CallEntry(registered, "DllRegisterServer"));

    EXPECT_EQ(S_FALSE, CallEntry(m_first + "\\OstraneCfgManip.dll", "DllUnregisterServer"));

    EXPECT_EQ(registered, ReadMachineString(ClsidKey + "\\InprocServer32", nullptr));
}

}  // namespace
