// Small path helpers every install action uses: the console form of a path
// and the two existence tests.
#pragma once

#include <string>

// The ANSI text converted to the console's code page, for every path or
// system text written to the console (message boxes take the ANSI text).
std::string ToConsoleText(const std::string& text);

// True when the path names an existing file or directory (a drive root and
// a directory with a trailing backslash included); never a pattern match.
bool PathExists(const std::string& path);

// True when GetFileAttributesA reports a directory. Its failure value has
// every bit set and so counts as a directory: callers ask only about paths
// they have just found, and must not take an unreadable one for a file.
bool IsDirectory(const std::string& path);
