// The recorded outcome of one Windows or COM call: its name and result code,
// judged by the kind of call, with one description text for success and
// failure. Wrappers record a call here before they decide whether to throw,
// so every failure of the library reads the same way:
//   "RegOpenKeyExA() failed: Windows error: 2: The system cannot find ..."
#pragma once

#include <windows.h>

#include <memory>
#include <string>

// Interface of a recorded call. The virtual operations keep this slot order:
// the kinds below and the exceptions built from them rely on it.
class OperationResult {
public:
    virtual ~OperationResult() = default;
    virtual bool Succeeded() const = 0;
    virtual bool Failed() const { return !Succeeded(); }
    // The call's name with empty parentheses, e.g. L"RegOpenKeyExA()"; empty
    // until something was recorded.
    virtual std::wstring OperationName() const { return m_operationName; }
    // The code's 32 bits as recorded (an HRESULT is kept bit for bit).
    virtual DWORD ResultCode() const { return m_resultCode; }
    virtual std::wstring CodeText() const = 0;
    virtual std::wstring Description() const;
    virtual std::unique_ptr<OperationResult> Copy() const = 0;
    virtual std::wstring CategoryName() const = 0;
    // "<operation> succeeded."
    virtual std::wstring SuccessDescription() const;
    // "<operation> failed: <category> error: <code>: <text>", or "." in place
    // of ": <text>" when the code has no text.
    virtual std::wstring FailureDescription() const;

    void Record(const std::wstring& operationName, DWORD resultCode);

protected:
    OperationResult() = default;
    OperationResult(const std::wstring& operationName, DWORD resultCode)
        : m_operationName(operationName), m_resultCode(resultCode)
    {
    }
    OperationResult(const OperationResult&) = default;
    OperationResult& operator=(const OperationResult&) = default;
    // The code as the failure description prints it: unsigned for Windows
    // errors, signed for HRESULTs.
    virtual std::wstring CodeInDecimal() const;

private:
    std::wstring m_operationName;
    DWORD m_resultCode = 0;
};

// A Windows call judged by its error code: 0 is success, the text is the
// system's message for the code.
class WinResult : public OperationResult {
public:
    WinResult() = default;
    WinResult(const std::wstring& operationName, DWORD errorCode) : OperationResult(operationName, errorCode) {}

    bool Succeeded() const override { return ResultCode() == ERROR_SUCCESS; }
    std::wstring CodeText() const override;
    std::unique_ptr<OperationResult> Copy() const override;
    std::wstring CategoryName() const override { return L"Windows"; }
};
