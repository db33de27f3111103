// COM calls as operation results: an HRESULT succeeds when it is not
// negative, and the handful of codes the product meets have texts of their
// own (every other code has none, and its description ends in ".").
#pragma once

#include "rudaz/OperationResult.h"

#include <windows.h>

#include <string>

// "Success." for S_OK, "Unspecified error." for E_FAIL, ...; empty for a code
// without a text.
std::wstring HresultText(HRESULT result);

class ComResult : public OperationResult {
public:
    ComResult() = default;
    ComResult(const std::wstring& operationName, HRESULT result)
        : OperationResult(operationName, static_cast<DWORD>(result))
    {
    }

    HRESULT Hresult() const { return static_cast<HRESULT>(ResultCode()); }
    bool Succeeded() const override { return Hresult() >= 0; }
    std::wstring CodeText() const override { return HresultText(Hresult()); }
    std::unique_ptr<OperationResult> Copy() const override;
    std::wstring CategoryName() const override { return L"COM"; }

    // Throws RIDez::ComException with the failure description when failed.
    void ThrowIfFailed() const;

protected:
    std::wstring CodeInDecimal() const override;
};
