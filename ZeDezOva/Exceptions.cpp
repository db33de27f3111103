#include "ZeDezOva/Exceptions.h"

#include "ZeDezOva/WinErrorText.h"
#include "ZeDezOva/TextConversion.h"

const char* TException::what() const noexcept
{
    if (m_isWide && m_text.empty() && !m_wideText.empty()) {
        try {
            m_text = WideToAnsi(m_wideText);
        } catch (...) {
            return "";
        }
    }
    return m_text.c_str();
}

SystemError::SystemError(const std::string& operation, DWORD errorCode)
    : TException(FailedCallText(operation, errorCode)), m_errorCode(errorCode)
{
}

SystemError::SystemError(const std::wstring& operation, DWORD errorCode)
    : TException(operation + L" failed: " + WinErrorTextW(errorCode)), m_errorCode(errorCode)
{
}

SystemError::SystemError(DWORD errorCode) : TException(WinErrorText(errorCode)), m_errorCode(errorCode)
{
}
