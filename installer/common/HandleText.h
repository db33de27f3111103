// Handles passed on a child's command line: the installer hands the
// uninstaller its result channel this way, and the uninstaller hands its
// relocated copy the same handles and its own process. Both sides must agree
// on the form: lower-case hexadecimal, no prefix, no leading zeros.
#pragma once

#include <windows.h>

#include <string>

std::string HandleText(HANDLE handle);
// Null when the text is empty or not entirely a hexadecimal number.
HANDLE ParseHandleText(const std::string& text);
