// Handles passed on a child's command line: the installer hands the
// uninstaller its result channel this way, and the uninstaller hands its
// relocated copy the same handles and its own process. Both sides must agree
// on the form: lower-case hexadecimal, no prefix, no leading zeros.
#pragma once

#include <windows.h>

#include <string>

std::string HandleText(HANDLE handle);
// False when the text is not entirely lower-case hexadecimal digits (no
// sign, prefix or blank), overflows a handle, or is a pseudo-handle; "0"
// gives the null handle.
bool ParseHandleText(const std::string& text, HANDLE& handle);
