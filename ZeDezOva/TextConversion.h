// Conversions between wide text and the 8-bit code pages the product uses.
#pragma once

#include <windows.h>

#include <string>

std::string WideToAnsi(const std::wstring& text);     // with GetACP()
std::wstring AnsiToWide(const std::string& text);     // with GetACP()
std::string WideToCodePage(const std::wstring& text, UINT codePage);
std::wstring CodePageToWide(const std::string& text, UINT codePage);
