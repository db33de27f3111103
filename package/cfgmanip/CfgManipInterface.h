// The configuration COM server's identity and its one interface, as a client
// sees them (OstraneCfgManip.idl is the same contract in IDL).
#pragma once

#include <windows.h>

#include <objbase.h>

namespace OstranePackage {

// {5E0C3A71-2B7D-4C1E-9F3A-6D21B8C4E0A5}
constexpr CLSID CLSID_OstraneCfgManip = {0x5e0c3a71, 0x2b7d, 0x4c1e, {0x9f, 0x3a, 0x6d, 0x21, 0xb8, 0xc4, 0xe0, 0xa5}};
// {5E0C3A72-2B7D-4C1E-9F3A-6D21B8C4E0A5}
constexpr IID IID_IOstraneCfgManip = {0x5e0c3a72, 0x2b7d, 0x4c1e, {0x9f, 0x3a, 0x6d, 0x21, 0xb8, 0xc4, 0xe0, 0xa5}};

// The registry form of the CLSID, as it appears under SOFTWARE\Classes\CLSID.
constexpr const char* CfgManipClsidText = "{5E0C3A71-2B7D-4C1E-9F3A-6D21B8C4E0A5}";

// Gives clients the settings file of the installation the server belongs to.
struct IOstraneCfgManip : public IUnknown {
    // The full path of Ostrane.osf beside the server DLL; the caller frees it
    // with SysFreeString.
    virtual HRESULT STDMETHODCALLTYPE GetSettingsPath(BSTR* path) = 0;
};

}  // namespace OstranePackage
