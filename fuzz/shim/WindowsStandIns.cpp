// Stand-ins for the Windows functions the fuzzed units call, and for the two
// product texts of Windows errors they link (the texts are not under test).
//
// Code page 1252 is modelled whole in both directions: Windows maps every
// byte to one character (the five bytes the code page leaves undefined to
// the control characters of the same value). Characters outside it are
// written as '?' with the used-default flag under WC_NO_BEST_FIT_CHARS;
// Windows' best-fit table is not modelled, so a conversion without that
// flag of such a character aborts.
//
// Code page 932 is modelled for its structure only, which is what the path
// scanning and the device-name check ask: which bytes lead a double-byte
// character (0x81-0x9F, 0xE0-0xFC), which trail bytes complete one
// (0x40-0x7E, 0x80-0xFC), the half-width katakana 0xA1-0xDF as single
// characters. A double-byte character decodes to a private-use value (none
// of the code page's characters is a superscript digit, which is all the
// device check tests for); writing 932 is not modelled and aborts.
#include <windows.h>

#include "ZeDezOva/WinErrorText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

UINT g_fuzzAnsiCodePage = 1252;

namespace {

thread_local DWORD t_lastError = 0;

[[noreturn]] void NotModelled(const char* what)
{
    std::fprintf(stderr, "fuzz stand-in: %s is not modelled\n", what);
    std::abort();
}

UINT Resolve(UINT codePage) { return codePage == CP_ACP ? g_fuzzAnsiCodePage : codePage; }

// Code page 1252, bytes 0x80 to 0x9F; the rest is the same as Latin-1.
const wchar_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t From1252(BYTE b) { return b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : static_cast<wchar_t>(b); }

// The byte of c in 1252, or -1.
int To1252(wchar_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == c)
            return 0x80 + i;
    return -1;
}

bool Lead932(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool Trail932(BYTE b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Decodes into out; false for a byte sequence MB_ERR_INVALID_CHARS refuses.
bool Decode(UINT codePage, DWORD flags, const BYTE* text, size_t length, std::wstring& out)
{
    if (codePage == 1252) {
        for (size_t i = 0; i < length; ++i)
            out += From1252(text[i]);
        return true;
    }
    if (codePage != 932)
        NotModelled("MultiByteToWideChar of this code page");
    for (size_t i = 0; i < length; ++i) {
        BYTE b = text[i];
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
        } else if (b >= 0xA1 && b <= 0xDF) {
            out += static_cast<wchar_t>(0xFF61 + (b - 0xA1));
        } else if (Lead932(b) && i + 1 < length && Trail932(text[i + 1])) {
            out += static_cast<wchar_t>(0xE000 + (((b << 8) | text[i + 1]) & 0x0FFF));
            ++i;
        } else {
            if (flags & MB_ERR_INVALID_CHARS)
                return false;
            out += static_cast<wchar_t>(0x30FB);
        }
    }
    return true;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }
UINT GetACP() { return g_fuzzAnsiCodePage; }

BOOL IsDBCSLeadByte(BYTE byte) { return g_fuzzAnsiCodePage == 932 && Lead932(byte); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR wide, int wideLength)
{
    if (text == nullptr || length == 0 || wideLength < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    std::wstring out;
    if (!Decode(Resolve(codePage), flags, reinterpret_cast<const BYTE*>(text), count, out)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (wideLength == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(wideLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out.copy(wide, out.size());
    return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideLength, LPSTR text, int length, LPCCH,
                        LPBOOL usedDefault)
{
    if (Resolve(codePage) != 1252)
        NotModelled("WideCharToMultiByte of this code page");
    if (wide == nullptr || wideLength == 0 || length < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = wideLength < 0 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideLength);
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        int b = To1252(wide[i]);
        if (b < 0) {
            if (!(flags & WC_NO_BEST_FIT_CHARS))
                NotModelled("best-fit mapping");
            if (usedDefault)
                *usedDefault = TRUE;
            b = '?';
        }
        out += static_cast<char>(b);
    }
    if (length == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(length)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out.copy(text, out.size());
    return static_cast<int>(out.size());
}

// The full directory form needs Windows' own path rules; it is checked under
// Wine by the unit suite instead.
DWORD GetFullPathNameA(LPCSTR, DWORD, LPSTR, LPSTR*) { NotModelled("GetFullPathNameA"); }

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (;; ++a, ++b) {
        wchar_t ca = fold(*a), cb = fold(*b);
        if (ca != cb || ca == 0)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

std::string WinErrorText(DWORD errorCode) { return "Windows error " + std::to_string(errorCode); }
std::string FailedCallText(const std::string& operation, DWORD errorCode)
{
    return operation + " failed: " + WinErrorText(errorCode);
}
std::wstring WinErrorTextW(DWORD errorCode) { return L"Windows error " + std::to_wstring(errorCode); }

// The fuzzed units never own a handle: the payload is read from memory and
// no decode-ahead thread is started (below). A close, a file call or a wait
// reached all the same means a path the harness does not model.
BOOL CloseHandle(HANDLE) { NotModelled("CloseHandle"); }
DWORD GetModuleFileNameA(HMODULE, LPSTR, DWORD) { NotModelled("GetModuleFileNameA"); }
HANDLE CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) { NotModelled("CreateFileA"); }
DWORD SetFilePointer(HANDLE, LONG, LPLONG, DWORD) { NotModelled("SetFilePointer"); }
BOOL ReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) { NotModelled("ReadFile"); }
BOOL SetEvent(HANDLE) { NotModelled("SetEvent"); }
void InitializeCriticalSection(CRITICAL_SECTION*) { NotModelled("InitializeCriticalSection"); }
void DeleteCriticalSection(CRITICAL_SECTION*) { NotModelled("DeleteCriticalSection"); }
void EnterCriticalSection(CRITICAL_SECTION*) { NotModelled("EnterCriticalSection"); }
void LeaveCriticalSection(CRITICAL_SECTION*) { NotModelled("LeaveCriticalSection"); }
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    NotModelled("CreateThread");
}
DWORD WaitForSingleObject(HANDLE, DWORD) { NotModelled("WaitForSingleObject"); }
LONG InterlockedExchange(volatile LONG* target, LONG value) { return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST); }

// Windows may refuse an event (out of resources); the decoder then decodes
// on the caller's thread. The stand-in always refuses, so the decoding
// itself is fuzzed, not the hand-over between two threads.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

LONG RegCloseKey(HKEY) { NotModelled("RegCloseKey"); }
LONG RegCreateKeyExA(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD)
{
    NotModelled("RegCreateKeyExA");
}
LONG RegOpenKeyExA(HKEY, LPCSTR, DWORD, REGSAM, PHKEY) { NotModelled("RegOpenKeyExA"); }
LONG RegSetValueExA(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD) { NotModelled("RegSetValueExA"); }
LONG RegQueryValueExA(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { NotModelled("RegQueryValueExA"); }
LONG RegDeleteValueA(HKEY, LPCSTR) { NotModelled("RegDeleteValueA"); }
LONG RegFlushKey(HKEY) { NotModelled("RegFlushKey"); }
