/*
 * Points standard error at NUL while GetDesktopWindow brings up the desktop, then restores the old
 * handle before NUL is closed.
 */
#include "tests/support/QuietDesktop.h"

#include <windows.h>

void StartDesktopQuietly()
{
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, nul);
    GetDesktopWindow();
    SetStdHandle(STD_ERROR_HANDLE, error);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
}
