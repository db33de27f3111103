/*
 * Copies a failed call's name, code and text into the exception, so they outlive the operation
 * result.
 */
#include "rudaz/RIDezExceptions.h"

#include "ZeDezOva/TextConversion.h"

namespace RIDez {

BaseException::BaseException(const OperationResult& result) : TException(result.FailureDescription()) {}

template <typename Code>
BaseExceptionEx<Code>::BaseExceptionEx(const OperationResult& result)
    : BaseException(result),
      m_operationName(WideToAnsi(result.OperationName())),
      m_resultCode(static_cast<Code>(result.ResultCode())),
      m_codeText(result.CodeText())
{
}

// The constructor is defined here, so each Code type needs its own line.
template class BaseExceptionEx<long>;
template class BaseExceptionEx<unsigned long>;

}  // namespace RIDez
