// Console output: one line per message on standard output, flushed at once,
// so that a script reading the installer's output sees each step as it runs.
#pragma once

#include <string>

void WriteLine(const std::string& line);
void WriteErrorText(const std::string& text);  // standard error, written as given
