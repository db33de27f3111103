#include "installer/QuoteArgument.h"

// A run of backslashes is literal unless a double quote follows it; then every
// backslash of the run must be doubled, or the reader takes the last one as
// escaping the quote. That applies to the closing quote too: "C:\a b\" would
// come back as C:\a b" and swallow the rest of the command line.
std::string QuoteArgument(const std::string& text)
{
    const bool enclose = text.find_first_of(" \"") != std::string::npos;
    std::string result;
    if (enclose)
        result += '"';
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            result.append(2 * backslashes + 1, '\\');
        } else {
            result.append(backslashes, '\\');
        }
        backslashes = 0;
        result += c;
    }
    if (enclose) {
        result.append(2 * backslashes, '\\');
        result += '"';
    } else {
        result.append(backslashes, '\\');
    }
    return result;
}
