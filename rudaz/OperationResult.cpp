/*
 * Builds the description texts from virtual accessors, so a derived kind changes the wording by
 * overriding its category, code text or number format.
 */
#include "rudaz/OperationResult.h"

#include "ZeDezOva/TextConversion.h"
#include "ZeDezOva/WinErrorText.h"

std::wstring OperationResult::Description() const
{
    return Succeeded() ? SuccessDescription() : FailureDescription();
}

std::wstring OperationResult::SuccessDescription() const { return OperationName() + L" succeeded."; }

std::wstring OperationResult::FailureDescription() const
{
    std::wstring category = CategoryName();
    std::wstring text = CodeText();
    // With code 5, an empty category gives "error code: 5" and "Windows" gives "Windows error: 5".
    return OperationName() + L" failed: " + (category.empty() ? L"error code: " : category + L" error: ") +
           CodeInDecimal() + (text.empty() ? L"." : L": " + text);
}

void OperationResult::Record(const std::wstring& operationName, DWORD resultCode)
{
    // Overwrites the earlier outcome, so one object can record several calls in turn.
    m_operationName = operationName;
    m_resultCode = resultCode;
}

std::wstring OperationResult::CodeInDecimal() const { return std::to_wstring(ResultCode()); }

std::wstring WinResult::CodeText() const { return AnsiToWide(WinErrorMessage(ResultCode())); }

std::unique_ptr<OperationResult> WinResult::Copy() const
{
    // The code's text is not stored; the copy looks it up again.
    return std::make_unique<WinResult>(OperationName(), ResultCode());
}
