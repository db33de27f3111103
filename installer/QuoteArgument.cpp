#include "installer/QuoteArgument.h"

#include "rudaz/Paths.h"

// A run of backslashes is literal unless a double quote follows it; then every
// backslash of the run must be doubled, or the reader takes the last one as
// escaping the quote. That applies to the closing quote too: "C:\a b\" would
// come back as C:\a b" and swallow the rest of the command line.
namespace {

// Everything a reader may end an argument at: our own reader takes CR and
// LF as separators as well as the blank and the tab, the system's reader
// the blank and the tab, and the vertical tab and form feed are white space
// to readers that go by isspace. Enclosing one more than needed costs nothing.
const char* const kSplittingCharacters = " \t\r\n\v\f\"";

}  // namespace

std::string QuoteArgument(const std::string& text)
{
    // Every one of these is a single-byte character in every code page, and
    // none is a trail byte of a double-byte character (those start at 0x40).
    const bool enclose = text.find_first_of(kSplittingCharacters) != std::string::npos;
    std::string result;
    if (enclose)
        result += '"';
    size_t backslashes = 0;
    for (size_t i = 0; i < text.size();) {
        // The second byte of a double-byte character is never a backslash
        // of its own, even when it has that value.
        size_t next = NextCharOffset(text, i);
        if (next - i > 1) {
            result.append(backslashes, '\\');
            backslashes = 0;
            result.append(text, i, next - i);
            i = next;
            continue;
        }
        char c = text[i];
        i = next;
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
