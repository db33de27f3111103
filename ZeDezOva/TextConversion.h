// Conversions between wide text and the 8-bit code pages the product uses.
#pragma once

#include <windows.h>

#include <string>

std::string WideToAnsi(const std::wstring& text);     // with GetACP()
std::wstring AnsiToWide(const std::string& text);     // with GetACP()
// Without best-fit mapping: false when the ANSI code page cannot hold every
// character of text as it is (a fullwidth backslash would otherwise become a
// backslash, a look-alike letter the letter it resembles).
bool WideToAnsiExact(const std::wstring& text, std::string& result);
std::string WideToCodePage(const std::wstring& text, UINT codePage);
std::wstring CodePageToWide(const std::string& text, UINT codePage);
