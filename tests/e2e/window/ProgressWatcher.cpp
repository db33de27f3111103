#include "tests/e2e/window/ProgressWatcher.h"

#include "tests/support/TestWindows.h"

#include <commctrl.h>

const char ProgressTitle[] = "Installing Tessaro Ostrane 4.26";

namespace {

constexpr int ProgressStep = 1102;
constexpr int ProgressBar = 1103;

struct BoxSearch {
    DWORD processId;
    HWND skip;
    HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration. The progress window has
// the class #32770 too, so the 0xFFFF text control is what tells a message box from it.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<BoxSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (process != search->processId || window == search->skip || lstrcmpA(className, "#32770") != 0 ||
        !IsWindowVisible(window) || !GetDlgItem(window, 0xFFFF))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Gives -1 when the bar is missing or does not answer within 5 seconds; Look stores no sample
// then.
int BarPosition(HWND window)
{
    DWORD_PTR position = 0;
    if (!SendMessageTimeoutA(GetDlgItem(window, ProgressBar), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position))
        return -1;
    return static_cast<int>(position);
}

}  // namespace

ProgressWatcher::ProgressWatcher(DWORD processId, int answer) : m_processId(processId), m_answer(answer)
{
    m_stop.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_thread.reset(CreateThread(nullptr, 0, Watch, this, 0, nullptr));
}

ProgressWatcher::~ProgressWatcher() { Stop(); }

void ProgressWatcher::Stop()
{
    if (!m_thread)
        return;
    SetEvent(m_stop.get());
    // The thread uses this object's members, so it must have ended before they are destroyed. The
    // destructor's second call finds no thread and returns.
    WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
}

DWORD WINAPI ProgressWatcher::Watch(void* self)
{
    auto* watcher = static_cast<ProgressWatcher*>(self);
    while (WaitForSingleObject(watcher->m_stop.get(), 5) == WAIT_TIMEOUT)
        watcher->Look();
    return 0;
}

void ProgressWatcher::Look()
{
    if (!m_window || !IsWindow(m_window))
        m_window = WaitForWindow(m_processId, "#32770", ProgressTitle, 0);
    if (m_window) {
        m_windowSeen = true;
        const HWND step = GetDlgItem(m_window, ProgressStep);
        Sample sample{BarPosition(m_window), WindowText(step)};
        // The window may have gone meanwhile, its step text first.
        if (sample.position >= 0 && IsWindow(m_window) && IsWindow(step)) {
            const DWORD now = GetTickCount();
            if (m_lastAnswer && now - m_lastAnswer > m_longestSilenceMs)
                m_longestSilenceMs = now - m_lastAnswer;
            m_lastAnswer = now;
            if (!m_samples.empty() && m_samples.back().position == sample.position &&
                m_samples.back().step == sample.step)
                ++m_samples.back().looks;
            else
                m_samples.push_back(sample);
        }
    }
    if (!m_processId)
        return;
    BoxSearch search{m_processId, m_answered, nullptr};
    EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return;
    m_answered = search.found;
    HWND progress = m_window && IsWindow(m_window) ? m_window : nullptr;
    Box box;
    box.caption = WindowText(search.found);
    box.text = WindowText(GetDlgItem(search.found, 0xFFFF));
    box.position = progress ? BarPosition(progress) : -1;
    box.ownedByProgress = progress && GetWindow(search.found, GW_OWNER) == progress;
    box.progressDisabled = progress && !IsWindowEnabled(progress);
    m_boxes.push_back(box);
    int answer = GetDlgItem(search.found, m_answer) ? m_answer : IDOK;
    PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}
