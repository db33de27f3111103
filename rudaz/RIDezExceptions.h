// Exceptions of the Windows wrapper library. Each carries the failure
// description of the operation result that raised it, so the text a user
// sees is the same whether it comes from the registry, from COM or from an
// installation step that passes it on.
#pragma once

#include "ZeDezOva/Exceptions.h"
#include "rudaz/OperationResult.h"

#include <windows.h>

#include <string>

namespace RIDez {

// A failed wrapped call; what() is the result's failure description.
class BaseException : public TException {
public:
    explicit BaseException(const OperationResult& result);
};

// Also keeps the call's name (8-bit), its code and the code's own text.
// Code is long for HRESULTs and unsigned long for Windows error codes.
template <typename Code>
class BaseExceptionEx : public BaseException {
public:
    explicit BaseExceptionEx(const OperationResult& result);

    const std::string& OperationName() const { return m_operationName; }
    Code ResultCode() const { return m_resultCode; }
    const std::wstring& CodeText() const { return m_codeText; }

private:
    std::string m_operationName;
    Code m_resultCode;
    std::wstring m_codeText;
};

extern template class BaseExceptionEx<long>;
extern template class BaseExceptionEx<unsigned long>;

// A failed COM call (HRESULT).
class ComException : public BaseExceptionEx<long> {
public:
    explicit ComException(const OperationResult& result) : BaseExceptionEx<long>(result) {}
};

// A failed registry call (Windows error code).
class RegException : public BaseExceptionEx<unsigned long> {
public:
    explicit RegException(const OperationResult& result) : BaseExceptionEx<unsigned long>(result) {}
};

}  // namespace RIDez
