// Telling whether two spellings name the same path, as the system's lists
// spell them: ignoring the case of letters, and by the short (8.3) form that
// a long and a short spelling of one existing path share. Apart from
// rudaz/Paths, whose text scanning runs without the system.
#pragma once

#include <string>

// Whether two paths, names or key texts are the same but for the case of
// their letters, character by character in the ANSI code page (a second
// byte 0x5C or a letter of a double-byte character is not folded).
bool SameText(const std::string& a, const std::string& b);

// The short form the system gives an existing path, at most MAX_PATH
// characters; empty when it gives none.
std::string ShortPathOf(const std::string& path);
