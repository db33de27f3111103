// The usage text, printed on a help request and after every command-line
// error.
#pragma once

#include <string>

// The whole text; it ends with a line break.
std::string UsageText();
