// The path helpers that need no file system, under code pages 1252 and 932,
// and the handle texts of the result channel.
#include "installer/common/HandleText.h"
#include "rudaz/Paths.h"

#include "targets/FuzzCheck.h"

#include <windows.h>

#include <string>

namespace {

// Character boundaries of text in the code page, scanned from the start.
bool IsBoundary(const std::string& text, size_t offset)
{
    size_t i = 0;
    while (i < offset)
        i = NextCharOffset(text, i);
    return i == offset;
}

void CheckHandleText(const std::string& text)
{
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x55));
    if (!ParseHandleText(text, handle))
        return;
    // Only lower-case hexadecimal comes back: no sign, prefix, blank or
    // upper case, nothing that would wrap, no pseudo-handle.
    FUZZ_CHECK(!text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos);
    FUZZ_CHECK(static_cast<LONG_PTR>(reinterpret_cast<ULONG_PTR>(handle)) >= 0);
    // What HandleText writes for it reads back as the same handle.
    HANDLE again = nullptr;
    FUZZ_CHECK(ParseHandleText(HandleText(handle), again) && again == handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    g_fuzzAnsiCodePage = (data[0] & 1) ? 932 : 1252;
    const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = size > 1 ? data[1] % (all.size() + 1) : 0;
    const std::string a = all.substr(0, split), b = all.substr(split);

    // JoinPath: one backslash between two non-empty parts, nothing lost.
    const std::string joined = JoinPath(a, b);
    if (a.empty() || b.empty()) {
        FUZZ_CHECK(joined == a + b);
    } else {
        const bool aEnds = EndsWithBackslash(a), bBegins = b[0] == '\\';
        FUZZ_CHECK(joined == (aEnds && bBegins ? a + b.substr(1) : aEnds || bBegins ? a + b : a + "\\" + b));
    }

    // The backslash scanners stop on characters, never on a trail byte.
    for (size_t at = FindBackslash(all); at != std::string::npos; at = FindBackslash(all, at + 1)) {
        FUZZ_CHECK(all[at] == '\\' && IsBoundary(all, at));
    }
    const size_t last = LastBackslash(all);
    FUZZ_CHECK(last == std::string::npos || (all[last] == '\\' && IsBoundary(all, last)));
    const std::string trimmed = TrimTrailingBackslashes(all);
    FUZZ_CHECK(!EndsWithBackslash(trimmed) && all.compare(0, trimmed.size(), trimmed) == 0);

    // A root or device stays one without its trailing separators.
    if (!trimmed.empty() && IsRootOrDevicePath(all))
        FUZZ_CHECK(IsRootOrDevicePath(trimmed));

    CheckHandleText(all);
    return 0;
}
