// The library's consistency checks. A failed check is a programming error
// that the code around it cannot recover from: the handler shows what failed
// and where, then ends the calling thread with exit code 34821 (for the
// single-threaded installer, the process).
#pragma once

#include <windows.h>

#include <string>

// Exit code of a thread ended by a failed check.
constexpr DWORD AssertionExitCode = 34821;

// Shows the failed expression, the source and the line in an error box and
// ends the calling thread.
[[noreturn]] void AssertionFailed(const char* expression, const char* sourceFile, unsigned line);

// The text the box shows for a failed check in this process.
// Exposed so the box's wording is built in one place.
std::string AssertionText(const char* expression, const char* sourceFile, unsigned line);

// The one call that shows the box. Tests point it at a recorder so no box
// waits for a click.
using AssertionBoxFunction = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
extern AssertionBoxFunction g_assertionBox;

// The source and line are given by the caller rather than taken from
// __FILE__/__LINE__: they name the check in the product's own terms
// ("rudaz/DllLoader", 7) and must not move when the file is edited.
#define ZDZ_CHECK(expression, sourceFile, line) \
    ((expression) ? static_cast<void>(0) : AssertionFailed(#expression, sourceFile, line))
