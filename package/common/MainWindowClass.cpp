/*
 * Fills a zeroed WNDCLASSEXW and registers it, so fields not set here, such as style and menu,
 * stay empty.
 */
#include "package/common/MainWindowClass.h"

namespace OstranePackage {

bool RegisterMainWindowClass(HINSTANCE instance, WNDPROC proc, const wchar_t* className, int iconId, int background)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(iconId));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // Windows reads a small brush value as a system colour plus one: COLOR_BTNFACE, 15, is passed
    // as 16.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace OstranePackage
