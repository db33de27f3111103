// The text of a message box laid out to fit the screen. A message box breaks
// its lines between words only, so one long path made it wider than the
// screen, its title, icon and both ends of its text off the edges. Words
// too wide for the screen are broken after a path separator where one is
// near, inside the word only where none is. What is logged stays the text
// as given.
#pragma once

#include <functional>
#include <string>

// The text with a line break put into every word (a run between blanks and
// line breaks) that `width` measures wider than `maxWidth`. Double-byte
// characters stay whole: a trail byte 0x5C is no separator.
std::string BreakOverlongWords(const std::string& text, int maxWidth,
                               const std::function<int(const std::string&)>& width);

// The text for a box on this screen, measured in the system's message font:
// as given when no word is wider than half the work area; otherwise its long
// words broken into lines of at most 40 of the font's average characters.
std::string FitBoxText(const std::string& text);
