// Readable texts for Windows error codes: "Windows error <n>: <system message>".
#pragma once

#include <windows.h>

#include <string>

// "Windows error 5: Access is denied." (decimal up to 99999, 0x%08lx above).
std::string WinErrorText(DWORD errorCode);
std::wstring WinErrorTextW(DWORD errorCode);

// The system's own message for a code with trailing CR/LF stripped, the
// built-in text when FormatMessageA fails, or the generic text.
std::string WinErrorMessage(DWORD errorCode);

// The usual call-site text: "<operation> failed: " + WinErrorText(code).
std::string FailedCallText(const std::string& operation, DWORD errorCode);
