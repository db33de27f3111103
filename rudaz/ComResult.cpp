/*
 * Gives HRESULTs their texts and lets a recorded COM result be copied, thrown or printed. The code
 * itself is kept in the base class as a DWORD and cast back to a signed value wherever it is read.
 */
#include "rudaz/ComResult.h"

#include "rudaz/RIDezExceptions.h"

std::wstring HresultText(HRESULT result)
{
    switch (result) {
    case S_OK: return L"Success.";
    case S_FALSE: return L"Partial success.";
    case E_NOINTERFACE: return L"Interface not supported error.";
    case E_POINTER: return L"Pointer not valid error.";
    case E_ABORT: return L"Operation aborted error.";
    case E_FAIL: return L"Unspecified error.";
    case E_UNEXPECTED: return L"Catastrophic failure error.";
    case MK_E_NOOBJECT: return L"The object identified by this moniker could not be found.";
    case E_ACCESSDENIED: return L"General access denied error.";
    case E_HANDLE: return L"Handle not valid error.";
    case E_INVALIDARG: return L"One or more arguments are not valid error.";
    case E_OUTOFMEMORY: return L"Out of memory error.";
    default: return std::wstring();
    }
}

// The name and the code are all the constructor takes, so the copy is rebuilt from them.
std::unique_ptr<OperationResult> ComResult::Copy() const
{
    return std::make_unique<ComResult>(OperationName(), Hresult());
}

void ComResult::ThrowIfFailed() const
{
    if (Failed())
        throw RIDez::ComException(*this);
}

// Signed, so E_FAIL (0x80004005) prints as -2147467259.
std::wstring ComResult::CodeInDecimal() const { return std::to_wstring(static_cast<long>(Hresult())); }
