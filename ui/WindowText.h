// The whole text of a window or control of this process, any length.
#pragma once

#include <windows.h>

#include <string>

std::string WindowText(HWND window);
