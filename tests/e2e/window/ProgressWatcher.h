// Watching an installer's progress window from outside while the run goes
// on: a thread of the test samples the bar and the step text whenever they
// change, notes how long the window went without answering, and answers the run's message boxes itself, noting for each where
// the bar stood, whether the box was owned by the progress window and
// whether that window was disabled under it.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <string>
#include <vector>

class ProgressWatcher {
public:
    struct Sample {
        int position;
        std::string step;
        int looks = 1;  // how many looks in a row found it so
    };
    struct Box {
        std::string caption;
        std::string text;
        int position;          // the bar's, while the box was up; -1 without a window
        bool ownedByProgress;
        bool progressDisabled;
    };

    // processId 0 watches every process for a progress window (boxes are
    // then left alone).
    ProgressWatcher(DWORD processId, int answer);
    ~ProgressWatcher();
    ProgressWatcher(const ProgressWatcher&) = delete;
    ProgressWatcher& operator=(const ProgressWatcher&) = delete;

    // Stops watching; the results stay.
    void Stop();
    const std::vector<Sample>& Samples() const { return m_samples; }
    const std::vector<Box>& Boxes() const { return m_boxes; }
    bool WindowSeen() const { return m_windowSeen; }
    // The longest time between two looks that the window answered: a window
    // whose thread handles no messages answers none meanwhile.
    DWORD LongestSilenceMs() const { return m_longestSilenceMs; }

private:
    static DWORD WINAPI Watch(void* self);
    void Look();

    DWORD m_processId;
    int m_answer;
    RIDez::UniqueHandle m_stop;
    RIDez::UniqueHandle m_thread;
    HWND m_window = nullptr;
    HWND m_answered = nullptr;
    bool m_windowSeen = false;
    DWORD m_lastAnswer = 0;  // GetTickCount of the last answered look; 0: none yet
    DWORD m_longestSilenceMs = 0;
    std::vector<Sample> m_samples;
    std::vector<Box> m_boxes;
};

// The progress window's title.
extern const char ProgressTitle[];
