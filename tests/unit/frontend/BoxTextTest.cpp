// A box's text broken to fit: words wider than the box get line breaks,
// after a path separator where there is one, inside the word where there is
// none; what fits, blanks and the line breaks already there stay as given.
#include "installer/common/BoxText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One unit per byte, so that the expected breaks can be counted.
int Bytes(const std::string& piece) { return static_cast<int>(piece.size()); }

TEST(BoxText, WordsWiderThanTheBoxAreBrokenAfterTheirSeparators)
{
    const struct {
        const char* what;
        std::string text;
        std::string broken;  // at most 10 units a line
    } cases[] = {
        {"what fits stays", "a short text\nof lines", "a short text\nof lines"},
        {"a path breaks after its last separator that fits", "in C:\\aaaa\\bbbb\\cccc now",
         "in C:\\aaaa\\\nbbbb\\cccc now"},
        {"a long path breaks again and again", "C:\\aa\\bbbbbb\\cc\\dddddd\\eeeeeeee\\f",
         "C:\\aa\\\nbbbbbb\\cc\\\ndddddd\\\neeeeeeee\\f"},
        {"forward slashes are separators too", "http://host/aaaa/bbbb", "http://\nhost/aaaa/\nbbbb"},
        {"a word without a separator breaks where it must", "abcdefghijklmnopqrstuvw",
         "abcdefghij\nklmnopqrst\nuvw"},
        {"a part between separators wider than the box", "C:\\abcdefghijklmno\\p", "C:\\\nabcdefghij\nklmno\\p"},
        {"the quotes around a path stay with it", "'C:\\aaaa\\bbbb\\cc'.", "'C:\\aaaa\\\nbbbb\\cc'."},
        {"an empty text", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BreakOverlongWords(c.text, 10, Bytes), c.broken);
    }
}

}  // namespace
