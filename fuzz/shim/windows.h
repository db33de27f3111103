// The few Windows types and functions that the units under fuzzing use, so
// that they build natively with clang. Nothing here models Windows beyond
// what those units ask of it; WindowsStandIns.cpp says what each stand-in
// does and where it stops (a question it cannot answer faithfully aborts,
// which the fuzzer reports, instead of answering wrongly).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int BOOL;
typedef BOOL* LPBOOL;
typedef void* HANDLE;
typedef void* HMODULE;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef intptr_t (*FARPROC)();
typedef char CHAR;
typedef wchar_t WCHAR;
typedef const char* LPCSTR;
typedef const char* LPCCH;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef const wchar_t* LPCWCH;
typedef wchar_t* LPWSTR;
typedef const void* LPCVOID;

#define CP_ACP 0
#define CP_UTF7 65000
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u

DWORD GetLastError();
void SetLastError(DWORD error);
UINT GetACP();
BOOL IsDBCSLeadByte(BYTE byte);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR wide, int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideLength, LPSTR text, int length,
                        LPCCH defaultChar, LPBOOL usedDefault);
DWORD GetFullPathNameA(LPCSTR path, DWORD length, LPSTR buffer, LPSTR* filePart);

// The runtime library's case-blind comparison, as in the "C" locale.
int _wcsicmp(const wchar_t* a, const wchar_t* b);

// The ANSI code page the stand-ins answer for: 1252 or 932. A harness sets
// it before each input it runs under a code page.
extern UINT g_fuzzAnsiCodePage;
