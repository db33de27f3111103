// Readable texts for Windows error codes: "Windows error <n>: <system message>".
// The system's message comes from FormatMessageA, looked up at run time; when
// the system has no text for a code, a built-in table stands in for the codes
// the product is known to meet. None of these routines changes the thread's
// last-error value, so a caller may build a text before reading it again.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>

// "Windows error 5: Access is denied." (decimal up to 99999, 0x%08lx above);
// the prefix alone when the system message is empty.
std::string WinErrorText(DWORD errorCode);
std::wstring WinErrorTextW(DWORD errorCode);

// The system's own message for a code with trailing CR/LF stripped, the
// built-in text when FormatMessageA fails, or the generic text.
std::string WinErrorMessage(DWORD errorCode);

// The usual call-site text: "<operation> failed: " + WinErrorText(code).
std::string FailedCallText(const std::string& operation, DWORD errorCode);

// The one place FormatMessageA is looked up. Tests replace the lookup to
// make the system's message lookup fail.
using FormatMessageAFunction = DWORD(WINAPI*)(DWORD, LPCVOID, DWORD, DWORD, LPSTR, DWORD, va_list*);
extern FormatMessageAFunction (*g_lookUpFormatMessageA)();
