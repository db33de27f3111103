#include "installer/InstallProgress.h"

#include "ZeDezOva/TextConversion.h"
#include "installer/ProgressPosition.h"
#include "installer/common/Console.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/MessageBoxOwner.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>

#include <exception>

namespace {

// At most this often while the files are written: a large package writes a
// chunk every few milliseconds.
constexpr uint32_t UpdateIntervalMs = 50;

InstallProgress* g_current = nullptr;

}  // namespace

InstallProgress::InstallProgress()
{
    if (!g_settings.interactive || g_current)
        return;
    m_window = std::make_unique<ProgressWindow>();
    if (!m_window->Handle()) {
        m_window.reset();
        return;
    }
    m_position = std::make_unique<ProgressPosition>();
    m_throttle = std::make_unique<UpdateThrottle>(UpdateIntervalMs);
    g_current = this;
    SetMessageBoxOwner(m_window->Handle());
    SetConsoleLineObserver(LineWritten);
    Update(true);
}

InstallProgress::~InstallProgress()
{
    if (g_current != this)
        return;
    SetConsoleLineObserver(nullptr);
    SetMessageBoxOwner(nullptr);
    g_current = nullptr;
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
