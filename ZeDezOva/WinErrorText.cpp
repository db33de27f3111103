#include "ZeDezOva/WinErrorText.h"

#include "ZeDezOva/TextConversion.h"

#include <cstdio>

// Placeholder until the full lookup with the built-in table lands.
std::string WinErrorMessage(DWORD errorCode)
{
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_FROM_SYSTEM,
                                  nullptr, errorCode, 0, reinterpret_cast<char*>(&buffer), 2048, nullptr);
    if (length == 0 || buffer == nullptr)
        return "Error errorCode " + std::to_string(errorCode) + " received.";
    std::string text(buffer, length);
    DWORD lastError = GetLastError();
    LocalFree(buffer);
    SetLastError(lastError);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string WinErrorText(DWORD errorCode)
{
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, errorCode > 99999 ? "Windows error 0x%08lx" : "Windows error %lu",
                  static_cast<unsigned long>(errorCode));
    std::string message = WinErrorMessage(errorCode);
    return message.empty() ? std::string(prefix) : std::string(prefix) + ": " + message;
}

std::wstring WinErrorTextW(DWORD errorCode) { return AnsiToWide(WinErrorText(errorCode)); }

std::string FailedCallText(const std::string& operation, DWORD errorCode)
{
    return operation + " failed: " + WinErrorText(errorCode);
}
