#include "installer/common/BoxText.h"

#include "rudaz/GdiObject.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where each character of `word` begins, and where the word ends.
std::vector<size_t> CharacterStarts(const std::string& word)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < word.size(); i += IsDBCSLeadByte(static_cast<BYTE>(word[i])) && i + 1 < word.size() ? 2 : 1)
        starts.push_back(i);
    starts.push_back(word.size());
    return starts;
}

std::string BreakWord(const std::string& word, int maxWidth, const std::function<int(const std::string&)>& width)
{
    if (width(word) <= maxWidth)
        return word;
    const std::vector<size_t> starts = CharacterStarts(word);
    std::string broken;
    size_t lineStart = 0;
    size_t afterSeparator = 0;  // the last break after a separator on this line; 0: none
    for (size_t k = 1; k < starts.size(); ++k) {
        const size_t end = starts[k];
        if (width(word.substr(lineStart, end - lineStart)) > maxWidth && starts[k - 1] > lineStart) {
            const size_t cut = afterSeparator > lineStart ? afterSeparator : starts[k - 1];
            broken += word.substr(lineStart, cut - lineStart) + "\n";
            lineStart = cut;
            afterSeparator = 0;
        }
        if (end - starts[k - 1] == 1 && IsSeparator(word[starts[k - 1]]))
            afterSeparator = end;
    }
    return broken + word.substr(lineStart);
}

}  // namespace

std::string BreakOverlongWords(const std::string& text, int maxWidth,
                               const std::function<int(const std::string&)>& width)
{
    std::string result;
    size_t wordStart = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ' && text[i] != '\n')
            continue;
        result += BreakWord(text.substr(wordStart, i - wordStart), maxWidth, width);
        if (i < text.size())
            result += text[i];
        wordStart = i + 1;
    }
    return result;
}

std::string FitBoxText(const std::string& text)
{
    RECT workArea;
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return text;
    RIDez::WindowDC screen(nullptr);
    if (!screen)
        return text;
    RIDez::UniqueGdiObject messageFont(CreateFontIndirectA(&metrics.lfMessageFont));
    RIDez::SelectedObject selected(screen.get(), messageFont.get());
    const auto width = [&screen](const std::string& piece) {
        SIZE size = {};
        GetTextExtentPoint32A(screen.get(), piece.c_str(), static_cast<int>(piece.size()), &size);
        return static_cast<int>(size.cx);
    };
    // A box whose every word is at most half the screen's width fits, with
    // its icon, margins and frame: its text stays as it is.
    const int halfScreen = (workArea.right - workArea.left) / 2;
    if (BreakOverlongWords(text, halfScreen, width) == text)
        return text;
    // Otherwise its long words are broken into lines about as long as a
    // book's, which a box that wraps narrower still keeps whole.
    TEXTMETRICA font = {};
    const int maxWidth = GetTextMetricsA(screen.get(), &font) && font.tmAveCharWidth > 0
                             ? std::min<int>(halfScreen, 40 * font.tmAveCharWidth)
                             : halfScreen;
    const std::string fitted = BreakOverlongWords(text, maxWidth, width);
    return fitted;
}
