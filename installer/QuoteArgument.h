// Quoting one argument for a child's command line, so that the child's parser
// (ours with EscapeBackslash, or the usual Windows rules) gets the text back
// unchanged.
#pragma once

#include <string>

// Escapes each double quote with a backslash and encloses the text in double
// quotes when it holds a blank, a tab, CR, LF, another white-space control
// character or a double quote. Backslashes that would
// otherwise run into a quote are doubled. An empty text stays empty.
std::string QuoteArgument(const std::string& text);
