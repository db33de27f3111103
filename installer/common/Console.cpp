#include "installer/common/Console.h"

#include "installer/common/BoxText.h"
#include "installer/common/MessageBoxOwner.h"
#include "installer/common/RunLog.h"

#include <io.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>

namespace {

ConsoleLineObserver g_lineObserver = nullptr;
// Read on the threads that read a child's output.
std::atomic<ChildLineObserver> g_childLineObserver{nullptr};

// Writes `text` to the stream's descriptor in one call. The C runtime writes
// an unbuffered stream (stderr always, stdout on a console) one character at
// a time, each a call into Windows of its own: a usage text took a thousand.
// The descriptor gets the same bytes the stream would have given it, line
// ends translated alike; what the stream still holds goes first.
void WriteAtOnce(std::FILE* stream, const std::string& text)
{
    std::fflush(stream);
    const int descriptor = _fileno(stream);
    const char* next = text.data();
    std::size_t left = text.size();
    while (left != 0) {
        const int written = _write(descriptor, next, static_cast<unsigned>(std::min<std::size_t>(left, INT_MAX)));
        if (written <= 0)
            return;  // no console, or a closed one: the line is lost as before
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void WriteConsoleOnlyLine(const std::string& line) { WriteAtOnce(stdout, line + "\n"); }

void WriteLine(const std::string& line)
{
    WriteConsoleOnlyLine(line);
    RunLog::Instance().Line(line);
    if (g_lineObserver)
        g_lineObserver(line);
}

void SetConsoleLineObserver(ConsoleLineObserver observer) { g_lineObserver = observer; }

void SetChildLineObserver(ChildLineObserver observer) { g_childLineObserver = observer; }

void NoteChildLine(const std::string& line)
{
    if (ChildLineObserver observer = g_childLineObserver)
        observer(line);
}

void WriteErrorText(const std::string& text)
{
    WriteAtOnce(stderr, text);
    RunLog::Instance().Line(text);
}

int ShowBox(const std::string& text, const char* caption, UINT style)
{
    RunLog& log = RunLog::Instance();
    log.Box(caption ? caption : "", text);
    int answer = MessageBoxA(MessageBoxOwner(), FitBoxText(text).c_str(), caption, style);
    if ((style & MB_TYPEMASK) != MB_OK)
        log.BoxAnswer(answer);
    return answer;
}
