// Answering the message boxes a test provokes, as a user would: a thread of
// the test process watches for this process's dialog boxes, reads what each
// one shows (caption, text, icon, buttons, default button) and clicks the
// answer the test chose, or presses Enter to take the box's default. Without
// a display Wine shows no box at all (MessageBoxA fails, which the product
// takes as a refusal), so nothing is recorded then; CanShowWindows() tells
// the two situations apart.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

// False when this process cannot create a window (no X display for Wine).
bool CanShowWindows();

class BoxAnswerer {
public:
    struct Box {
        std::string caption;
        std::string text;
        UINT icon = 0;             // MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION or 0
        std::vector<int> buttons;  // ids of the buttons shown (IDOK, IDYES, ...), ascending
        // The button drawn as default (BS_DEFPUSHBUTTON); 0 when none. Wine's
        // boxes keep DM_GETDEFID at IDOK whatever the style says, so that
        // answer tells nothing; Enter clicks the focused default button.
        int defPushButton = 0;

        bool operator==(const Box& o) const
        {
            return caption == o.caption && text == o.text && icon == o.icon && buttons == o.buttons &&
                   defPushButton == o.defPushButton;
        }
    };

    // Not a button: the box gets the Enter key, as from a user who accepts
    // whatever the box proposes.
    static constexpr int PressEnter = 0;

    // Clicks answer where the box has that button, OK otherwise.
    explicit BoxAnswerer(int answer = IDNO);
    // The same for the message boxes of another process (a program the test
    // started); its other dialogs are left alone.
    BoxAnswerer(int answer, DWORD processId);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<Box> Boxes();

private:
    static DWORD WINAPI Watch(void* self);
    int m_answer;
    DWORD m_processId;
    bool m_onlyMessageBoxes = false;
    RIDez::UniqueHandle m_stop;
    RIDez::UniqueHandle m_thread;
    CRITICAL_SECTION m_lock;
    std::vector<Box> m_boxes;
};

// Readable failure messages for boxes.
void PrintTo(const BoxAnswerer::Box& box, std::ostream* out);

// Fails unless exactly the expected boxes were shown, in this order, each
// with its caption, text, icon, buttons and default button: a box that must
// appear and did not is a failure. Where this process cannot show windows
// (no display for Wine) no box can appear, and the test is marked skipped
// instead of passing.
void ExpectBoxesShown(const std::vector<BoxAnswerer::Box>& shown, const std::vector<BoxAnswerer::Box>& expected);
