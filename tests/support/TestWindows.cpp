/*
 * Polls the visible top-level windows until one fits the wanted process, class and title. Each
 * round hands EnumWindows a fresh WindowSearch, which MatchWindow reads its criteria from and
 * writes its find into; a zero or null criterion matches everything.
 */
#include "tests/support/TestWindows.h"

namespace {

struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* title;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((search->processId && owner != search->processId) || !IsWindowVisible(window))
        return TRUE;
    char text[512] = {};
    if (search->className) {
        GetClassNameA(window, text, sizeof text);
        if (lstrcmpA(text, search->className) != 0)
            return TRUE;
    }
    // Tested last because WindowText sends messages to the window and may have to wait for it.
    if (search->title && WindowText(window) != search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND WaitForWindow(DWORD processId, const char* className, const char* title, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // Searches at least once, even with a timeout of 0. The unsigned difference stays right when
    // the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    do {
        WindowSearch search = {processId, className, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

std::string WindowText(HWND window)
{
    DWORD_PTR length = 0;
    // A hung window gives "" instead of blocking the test.
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return "";
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    // copied leaves out the terminating null, so this drops the extra byte.
    text.resize(copied);
    return text;
}
