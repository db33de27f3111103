#include "installer/InstallProgress.h"

#include "ZeDezOva/ScopeExit.h"
#include "ZeDezOva/TextConversion.h"
#include "installer/ProgressPosition.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/MessageBoxOwner.h"
#include "installer/common/ResponsiveWait.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>

#include <exception>

namespace {

// At most this often while the files are written: a large package writes a
// chunk every few milliseconds.
constexpr uint32_t UpdateIntervalMs = 50;

InstallProgress* g_current = nullptr;

}  // namespace

namespace {

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

InstallProgress::InstallProgress()
{
    InitializeCriticalSection(&m_childLinesLock);
    if (!g_settings.interactive || g_current)
        return;
    m_window = std::make_unique<ProgressWindow>();
    if (!m_window->Handle()) {
        m_window.reset();
        return;
    }
    // Until the run's first line the window says what it is for: it never
    // shows an empty step.
    m_line = ProgressWindowTitle();
    m_position = std::make_unique<ProgressPosition>();
    m_throttle = std::make_unique<UpdateThrottle>(UpdateIntervalMs);
    g_current = this;
    SetMessageBoxOwner(m_window->Handle());
    SetConsoleLineObserver(LineWritten);
    SetChildLineObserver(ChildLineWritten);
    SetWaitingMessageHandler(HandleWindowMessages);
    Update(true);
}

InstallProgress::~InstallProgress()
{
    if (g_current == this) {
        SetWaitingMessageHandler(nullptr);
        SetChildLineObserver(nullptr);
        SetConsoleLineObserver(nullptr);
        SetMessageBoxOwner(nullptr);
        g_current = nullptr;
    }
    DeleteCriticalSection(&m_childLinesLock);
}

void InstallProgress::RemovalStarted(int expectedLines)
{
    if (!g_current)
        return;
    g_current->m_position->RemovalStarted(expectedLines);
    g_current->Update(true);
}

void InstallProgress::RemovalEnded()
{
    if (!g_current)
        return;
    g_current->m_position->RemovalEnded();
    g_current->Update(true);
}

void InstallProgress::ChildLineWritten(const std::string& line)
{
    InstallProgress* current = g_current;
    if (!current || IsBlank(line))
        return;
    WithoutThrowing("InstallProgress::ChildLineWritten", [&] {
        bool first = false;
        {
            EnterCriticalSection(&current->m_childLinesLock);
            ScopeExit leave([current] { LeaveCriticalSection(&current->m_childLinesLock); });
            current->m_childLines.push_back(line);
            first = current->m_childLines.size() == 1;
        }
        // Wakes the run's thread where it waits for the child; one message
        // for all the lines that come before it is handled.
        if (first)
            PostMessageA(current->m_window->Handle(), WM_NULL, 0, 0);
    });
}

void InstallProgress::HandleWindowMessages()
{
    if (!g_current)
        return;
    // Called in the waits of a rollback's steps too: nothing may escape.
    WithoutThrowing("InstallProgress::HandleWindowMessages", [] {
        // The lines are taken after the messages are handled: a line that
        // comes later, once the list is empty, wakes the thread again, and a
        // line whose wake-up was handled meanwhile is taken in the next turn.
        for (;;) {
            g_current->m_window->Pump();
            std::vector<std::string> lines;
            EnterCriticalSection(&g_current->m_childLinesLock);
            lines.swap(g_current->m_childLines);  // does not throw
            LeaveCriticalSection(&g_current->m_childLinesLock);
            if (lines.empty())
                return;
            for (const std::string& line : lines) {
                g_current->m_line = line;
                // Only the old site's removal counts its child's lines: the
                // server's own set-up may write any number.
                if (g_current->m_position->Removing())
                    g_current->m_position->StepDone();
            }
            g_current->Update(true);
        }
    });
}

void InstallProgress::PackageDecoded(uint64_t decoded, uint64_t declared)
{
    if (!g_current)
        return;
    const bool wasWriting = !g_current->m_position->FilesWritten();
    g_current->m_position->PackageDecoded(decoded, declared);
    // The last chunk is always shown: the bar stands at the files' end.
    g_current->Update(wasWriting && g_current->m_position->FilesWritten());
}

void InstallProgress::Finish()
{
    if (!g_current)
        return;
    g_current->m_position->Finish();
    g_current->Update(true);
}

void InstallProgress::LineWritten(const std::string& line)
{
    if (!g_current)
        return;
    // Called from the rollback's destructors too: nothing may escape.
    WithoutThrowing("InstallProgress::LineWritten", [&] {
        // The empty lines that set a child's output apart say nothing: the
        // step shown stays the one they follow.
        if (IsBlank(line))
            return;
        g_current->m_line = line;
        // A rollback's lines are shown, but undoing is no progress.
        const bool undoing = std::uncaught_exceptions() > 0;
        if (!undoing)
            g_current->m_position->StepDone();
        // Past the files the lines are few and each may precede a long wait.
        g_current->Update(g_current->m_position->FilesWritten() && !undoing);
    });
}

void InstallProgress::Update(bool force)
{
    if (!m_throttle->Due(GetTickCount()) && !force)
        return;
    // The console's line is in the console's code page; the window shows ANSI text.
    m_window->Show(WideToAnsi(CodePageToWide(m_line, GetConsoleCP())), m_position->Position());
}
