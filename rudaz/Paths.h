// Paths as the installer handles them: joining two parts, scanning for the
// separator, and the one form the installation directory takes for the
// whole run. Every path the installer builds from two parts goes through
// JoinPath, so no path ever carries a doubled or a missing separator.
//
// Paths are ANSI text, scanned character by character, never byte by byte:
// in a double-byte code page (932, 936, 949, 950) the second byte of a
// character may be 0x5C, the byte of the backslash.
#pragma once

#include <string>

// a and b with exactly one backslash between them; an empty part adds nothing.
std::string JoinPath(const std::string& a, const std::string& b);

// The offset of the character after the one that starts at offset.
size_t NextCharOffset(const std::string& text, size_t offset);
// The first backslash at or after from (a character boundary), or npos.
size_t FindBackslash(const std::string& text, size_t from = 0);
// The last backslash, or npos.
size_t LastBackslash(const std::string& text);
bool EndsWithBackslash(const std::string& text);
std::string TrimTrailingBackslashes(const std::string& text);

// The full form of a directory given by the administrator: GetFullPathNameA
// resolves "." and "..", doubled separators, forward slashes, trailing dots
// and blanks and a relative path; a trailing backslash is dropped except
// from a root. Resolved until it no longer changes, so that a blank or dot
// before a trailing separator ("C:\ \") goes the way Windows drops it when
// the path is used: the result is a fixed point. Throws SystemError when
// Windows cannot form the path.
std::string FullDirectoryPath(const std::string& path);

// True when path begins with the ASCII prefix ("\\?\UNC\"), letters
// compared in either case.
bool StartsWithLongPathPrefix(const std::string& path, const char* prefix);

// The path without its long-path prefix: "\\?\UNC\srv\x" as "\\srv\x",
// "\\?\C:\x" as "C:\x", the prefix in either case. Other paths, and the
// "\\?\" forms that name no drive or share (volumes), come back unchanged.
std::string WithoutLongPathPrefix(const std::string& path);

// True for a full path that names no directory of its own: a drive root
// ("C:\"), a network share or server ("\\srv\share"), also in the "\\?\"
// forms, or a device ("\\.\...").
bool IsRootOrDevicePath(const std::string& fullPath);
