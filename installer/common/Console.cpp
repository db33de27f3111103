#include "installer/common/Console.h"

#include <cstdio>

namespace {

ConsoleLineObserver g_lineObserver = nullptr;

}  // namespace

void WriteLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (g_lineObserver)
        g_lineObserver(line);
}

void SetConsoleLineObserver(ConsoleLineObserver observer) { g_lineObserver = observer; }

void WriteErrorText(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
