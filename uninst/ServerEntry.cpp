#include "uninst/ServerEntry.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"

#include <windows.h>
#include <ole2.h>

namespace {

// OLE stays initialised exactly as long as the call needs it, on every path.
class OleScope {
public:
    OleScope() { OleInitialize(nullptr); }
    ~OleScope() { OleUninitialize(); }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;
};

}  // namespace

void CallServerEntry(const std::string& dllPath, const char* entryName)
{
    // Declared before the OLE scope, so the library is released after OLE
    // is uninitialised: nothing of the DLL may run after it is unloaded.
    RIDez::UniqueModule library;
    OleScope ole;
    library.reset(LoadLibraryA(dllPath.c_str()));
    if (!library)
        throw InstallError(FailedCallText("LoadLibraryA()", GetLastError()));
    using EntryPoint = HRESULT(STDAPICALLTYPE*)();
    auto entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(library.get(), entryName)));
    if (!entry)
        throw InstallError(FailedCallText("GetProcAddress()", GetLastError()));
    entry();
}
