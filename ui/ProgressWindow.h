// The window an interactive installation shows while it runs, once the
// installer window has closed with Install: the product's icon, the step
// being done and a bar. It asks nothing and has no Cancel: a run half done
// cannot be left safely from here. It lives on the installation's own
// thread, so it is repainted only while the run lets it (Pump), and it is
// never topmost: the run's message boxes, owned by it, stay above it and
// disable it while they wait for their answer.
#pragma once

#include <windows.h>

#include <string>

// Ids of its controls; none is 0xFFFF, the id of a message box's text.
enum ProgressWindowId { ProgressIconId = 1101, ProgressStepId = 1102, ProgressBarId = 1103 };

// The bar's range is 0 to ProgressWindowRange.
constexpr int ProgressWindowRange = 1000;

// Contract: the constructor shows the window (Handle() stays null when it
// cannot be made; the run goes on without it); the destructor destroys it.
class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    HWND Handle() const { return m_window; }

    // Shows the step (ANSI text) and the bar's position, then handles the
    // messages waiting for this thread's windows.
    void Show(const std::string& step, int position);
    // Handles the messages waiting for this thread's windows.
    void Pump();

private:
    HWND m_window = nullptr;
    std::string m_shownStep;
    int m_shownPosition = -1;
};

// The window's title.
std::string ProgressWindowTitle();
