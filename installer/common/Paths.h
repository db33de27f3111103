// Joining path parts. Every path the installer builds from two parts goes
// through JoinPath, so no path ever carries a doubled or a missing separator.
#pragma once

#include <string>

// a and b with exactly one backslash between them; an empty part adds nothing.
std::string JoinPath(const std::string& a, const std::string& b);
