// The COM object, its class factory and the DLL's COM entry points.
#include "package/cfgmanip/CfgManipInterface.h"
#include "package/cfgmanip/CfgManipServer.h"

#include "package/common/ModulePath.h"

#include <new>

namespace OstranePackage {

namespace {

// Null until DllMain stores the handle at process attach; GetSettingsPath and the registration
// code find the DLL's own path through it.
HMODULE g_module = nullptr;
// Sums live CfgManip objects and LockServer locks. The static factory is not counted, so holding
// only the factory does not keep the DLL loaded; a client that needs that calls LockServer.
LONG g_references = 0;

class CfgManip : public IOstraneCfgManip {
public:
    CfgManip() { AddModuleReference(); }
    virtual ~CfgManip() { ReleaseModuleReference(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Both identifiers yield the same pointer, which keeps the object's COM identity stable.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOstraneCfgManip)) {
            *object = static_cast<IOstraneCfgManip*>(this);
            // The caller receives a reference of its own and must release it.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local because m_references no longer exists after the delete.
        LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetSettingsPath(BSTR* path) override
    {
        if (!path)
            return E_POINTER;
        *path = nullptr;
        // ModulePath can throw, and an exception must not cross the COM boundary, so it becomes
        // E_FAIL. The path was set to null before, so the caller has nothing to free on failure.
        try {
            std::wstring settings = DirectoryOf(ModulePath(CfgManipModule())) + L"\\Ostrane.osf";
            *path = SysAllocStringLen(settings.data(), static_cast<UINT>(settings.size()));
            return *path ? S_OK : E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

private:
    // Starts at the creator's own reference, which CreateInstance gives up.
    LONG m_references = 1;
};

class CfgManipFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static; its life is the DLL's.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // Constant counts, and no delete: g_factory has static storage, so releasing it must never
    // free it.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The object has no inner IUnknown to hand to an outer object, so aggregation is refused.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CfgManip* manip = new (std::nothrow) CfgManip;
        if (!manip)
            return E_OUTOFMEMORY;
        // The count goes from 1 to 2 when the interface is granted, and Release brings it back to
        // 1, the client's. When the interface is refused, Release takes it from 1 to 0 and deletes
        // the object, so neither path leaks.
        HRESULT result = manip->QueryInterface(iid, object);
        manip->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            AddModuleReference();
        else
            ReleaseModuleReference();
        return S_OK;
    }
};

CfgManipFactory g_factory;

}  // namespace

HMODULE CfgManipModule() { return g_module; }
// Interlocked, because objects can be created and released on different threads.
void AddModuleReference() { InterlockedIncrement(&g_references); }
void ReleaseModuleReference() { InterlockedDecrement(&g_references); }
bool ModuleInUse() { return g_references != 0; }

}  // namespace OstranePackage

using namespace OstranePackage;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // Nothing here reacts to threads, so their attach and detach calls are switched off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_OstraneCfgManip))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}

// S_FALSE keeps the DLL loaded while an object or a lock could still call into its code.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }
