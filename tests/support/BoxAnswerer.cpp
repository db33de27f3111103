/*
 * Answers dialogs that would otherwise block a test, and keeps what each one showed. A thread
 * looks for a visible dialog of the chosen process about every 20 ms, reads its caption, text,
 * icon and buttons, stores them under a lock and then posts the answer. Boxes copies the list
 * under the same lock, so a test can read it while the thread runs. The destructor ends the thread
 * before the lock goes. PrintTo and ExpectBoxesShown serve the comparison in GoogleTest.
 */
#include "tests/support/BoxAnswerer.h"

#include <gtest/gtest.h>

namespace {

// A box's thread sits in its modal loop and answers at once; the limit only
// keeps a wedged box from wedging the watcher too.
constexpr UINT QueryTimeoutMs = 2000;

// The search's input and result in one, passed through EnumWindows; window stays null when nothing
// matched.
struct FoundBox {
    DWORD processId = 0;
    bool onlyMessageBoxes = false;
    HWND window = nullptr;
};

BOOL CALLBACK FindOwnDialog(HWND window, LPARAM param)
{
    FoundBox* found = reinterpret_cast<FoundBox*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (process != found->processId || lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    // A message box shows its text in the static control with id 0xFFFF.
    if (found->onlyMessageBoxes && !GetDlgItem(window, 0xFFFF))
        return TRUE;
    found->window = window;
    return FALSE;
}

// A null window gives an empty string, so a box without a text control needs no check by the
// caller. Text beyond 2047 characters is cut off.
std::string WindowText(HWND window)
{
    char text[2048] = {};
    if (window)
        GetWindowTextA(window, text, sizeof text);
    return text;
}

// A timeout or failure also gives 0, which IconStyle takes as no icon.
LRESULT Query(HWND window, UINT message)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, QueryTimeoutMs, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

struct IconSearch {
    HICON icon = nullptr;
};

// The static control's type is a number in the low style bits, not a flag, so it is masked out and
// compared whole. The first icon control ends the search.
BOOL CALLBACK FindIcon(HWND child, LPARAM param)
{
    char className[16] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
        return TRUE;
    reinterpret_cast<IconSearch*>(param)->icon = reinterpret_cast<HICON>(Query(child, STM_GETICON));
    return FALSE;
}

// The box shows the shared system icon of its style, so the handles match.
UINT IconStyle(HWND box)
{
    IconSearch search;
    EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&search));
    if (!search.icon)
        return 0;
    const struct {
        LPCSTR id;
        UINT style;
    } icons[] = {{IDI_HAND, MB_ICONERROR},
                 {IDI_EXCLAMATION, MB_ICONWARNING},
                 {IDI_ASTERISK, MB_ICONINFORMATION},
                 {IDI_QUESTION, MB_ICONQUESTION}};
    for (const auto& icon : icons)
        if (LoadIconA(nullptr, icon.id) == search.icon)
            return icon.style;
    // An icon that matches none of the four gives 0, the same as a box without one.
    return 0;
}

BoxAnswerer::Box ReadBox(HWND window)
{
    BoxAnswerer::Box box;
    box.caption = WindowText(window);
    // The message text is the box's static control with id 0xFFFF.
    box.text = WindowText(GetDlgItem(window, 0xFFFF));
    box.icon = IconStyle(window);
    // Runs through the standard button ids 1 to 11, so buttons are listed by id and not by their
    // place on screen: a Yes/No box gives 6, 7.
    for (int id = IDOK; id <= IDCONTINUE; ++id) {
        HWND button = GetDlgItem(window, id);
        if (!button || !IsWindowVisible(button))
            continue;
        box.buttons.push_back(id);
        if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            box.defPushButton = id;
    }
    return box;
}

}  // namespace

// Tries to create a small popup that is never shown; without a usable display the creation fails.
bool CanShowWindows()
{
    HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!probe)
        return false;
    DestroyWindow(probe);
    return true;
}

BoxAnswerer::BoxAnswerer(int answer) : BoxAnswerer(answer, GetCurrentProcessId()) {}

// In the test's own process any visible dialog is answered. In another process only message boxes
// are, so that its other dialogs, which share the class, are left alone.
BoxAnswerer::BoxAnswerer(int answer, DWORD processId)
    : m_answer(answer), m_processId(processId), m_onlyMessageBoxes(processId != GetCurrentProcessId())
{
    // The lock and the stop event must exist before the thread starts, since Watch uses both.
    InitializeCriticalSection(&m_lock);
    m_stop.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    m_thread.reset(CreateThread(nullptr, 0, Watch, this, 0, nullptr));
}

BoxAnswerer::~BoxAnswerer()
{
    SetEvent(m_stop.get());
    WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
    DeleteCriticalSection(&m_lock);
}

std::vector<BoxAnswerer::Box> BoxAnswerer::Boxes()
{
    EnterCriticalSection(&m_lock);
    std::vector<Box> boxes = m_boxes;
    LeaveCriticalSection(&m_lock);
    return boxes;
}

DWORD WINAPI BoxAnswerer::Watch(void* self)
{
    BoxAnswerer* answerer = static_cast<BoxAnswerer*>(self);
    HWND answered = nullptr;
    while (WaitForSingleObject(answerer->m_stop.get(), 20) == WAIT_TIMEOUT) {
        FoundBox found;
        found.processId = answerer->m_processId;
        found.onlyMessageBoxes = answerer->m_onlyMessageBoxes;
        EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
        // The last box can still be up on the next pass, before its click is handled; comparing
        // handles keeps it from being recorded and answered again.
        if (!found.window || found.window == answered)
            continue;
        answered = found.window;
        // Read before the answer is posted, because the answer may close the box.
        Box box = ReadBox(found.window);
        EnterCriticalSection(&answerer->m_lock);
        answerer->m_boxes.push_back(box);
        LeaveCriticalSection(&answerer->m_lock);
        if (answerer->m_answer == PressEnter) {
            // The box's modal loop hands keys to IsDialogMessage, which picks
            // the button for Enter in the box's own thread, where focus is known.
            PostMessageA(found.window, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            continue;
        }
        // A box without the wanted button gets IDOK instead: with IDNO wanted, a box with only OK
        // is still closed. Posting does not wait for the box's thread.
        int answer = GetDlgItem(found.window, answerer->m_answer) ? answerer->m_answer : IDOK;
        PostMessageA(found.window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    }
    return 0;
}

// GoogleTest calls this to show a box when a comparison fails. The icon is printed in hex, so
// MB_ICONERROR reads 0x10, and the stream is set back to decimal for the ids.
void PrintTo(const BoxAnswerer::Box& box, std::ostream* out)
{
    *out << "{caption \"" << box.caption << "\", text \"" << box.text << "\", icon 0x" << std::hex << box.icon
         << std::dec << ", buttons";
    for (int id : box.buttons)
        *out << " " << id;
    *out << ", default " << box.defPushButton << "}";
}

// The skip returns from this function only, so the calling test goes on after it. With nothing
// expected the comparison is made even without a display.
void ExpectBoxesShown(const std::vector<BoxAnswerer::Box>& shown, const std::vector<BoxAnswerer::Box>& expected)
{
    if (!expected.empty() && !CanShowWindows())
        GTEST_SKIP() << "no display: no box can be shown; run the suite with DISPLAY set (Xvfb)";
    EXPECT_EQ(shown, expected);
}
