#include "ZeDezOva/TextConversion.h"

std::string WideToCodePage(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return std::string();
    int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string result(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr,
                            nullptr);
    return result;
}

bool WideToAnsiExact(const std::wstring& text, std::string& result)
{
    result.clear();
    if (text.empty())
        return true;
    const UINT codePage = GetACP();
    const int length = static_cast<int>(text.size());
    // UTF-8 holds every character and takes neither the flag nor the
    // default-character test.
    if (codePage == CP_UTF8 || codePage == CP_UTF7) {
        result = WideToCodePage(text, codePage);
        return true;
    }
    BOOL usedDefault = FALSE;
    int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr,
                                   &usedDefault);
    if (size > 0) {
        result.assign(size, '\0');
        usedDefault = FALSE;
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), length, &result[0], size, nullptr,
                            &usedDefault);
        return !usedDefault;
    }
    // Windows NT 4.0 does not know the flag: a text that comes back the same
    // after the round trip was held as it is.
    result = WideToCodePage(text, codePage);
    return CodePageToWide(result, codePage) == text;
}

std::wstring CodePageToWide(const std::string& text, UINT codePage)
{
    if (text.empty())
        return std::wstring();
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(size > 0 ? size : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], size);
    return result;
}

std::string WideToAnsi(const std::wstring& text) { return WideToCodePage(text, GetACP()); }

std::wstring AnsiToWide(const std::string& text) { return CodePageToWide(text, GetACP()); }
