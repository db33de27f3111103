// Console output: one line per message on standard output, flushed at once,
// so that a script reading the installer's output sees each step as it runs.
// Standard output stays in the C runtime's text mode, so every line break
// reaches the reader as CR LF, like any other console program's.
#pragma once

#include <string>

void WriteLine(const std::string& line);

// Told every line WriteLine writes, after it is written; none by default.
using ConsoleLineObserver = void (*)(const std::string& line);
void SetConsoleLineObserver(ConsoleLineObserver observer);
void WriteErrorText(const std::string& text);  // standard error, written as given
