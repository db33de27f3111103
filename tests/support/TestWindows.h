// Finding and reading the windows of a program under test, as a driver in
// another process must: top-level windows by process, class and title, and a
// window's text asked of the window itself.
#pragma once

#include <windows.h>

#include <string>

// The first visible top-level window of processId (0: of any process) whose
// class and title match (nullptr: any), waiting up to timeoutMs; null when
// none appears.
HWND WaitForWindow(DWORD processId, const char* className, const char* title, DWORD timeoutMs);

// GetWindowText gives only the title of another process's window, not what
// its controls hold; WM_GETTEXT asks the control itself.
std::string WindowText(HWND window);
