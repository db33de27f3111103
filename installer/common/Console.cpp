#include "installer/common/Console.h"

#include "installer/common/MessageBoxOwner.h"
#include "installer/common/RunLog.h"

#include <cstdio>

namespace {

ConsoleLineObserver g_lineObserver = nullptr;

}  // namespace

void WriteConsoleOnlyLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void WriteLine(const std::string& line)
{
    WriteConsoleOnlyLine(line);
    RunLog::Instance().Line(line);
    if (g_lineObserver)
        g_lineObserver(line);
}

void SetConsoleLineObserver(ConsoleLineObserver observer) { g_lineObserver = observer; }

void WriteErrorText(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    RunLog::Instance().Line(text);
}

int ShowBox(const std::string& text, const char* caption, UINT style)
{
    RunLog& log = RunLog::Instance();
    log.Box(caption ? caption : "", text);
    int answer = MessageBoxA(MessageBoxOwner(), text.c_str(), caption, style);
    if ((style & MB_TYPEMASK) != MB_OK)
        log.BoxAnswer(answer);
    return answer;
}
