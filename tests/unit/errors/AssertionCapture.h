// Running code that may fail a consistency check without a box waiting for a
// click: the box is replaced by a recorder and the code runs on a thread of
// its own, which the check then ends in place of the test's thread.
#pragma once

#include "ZeDezOva/Assertion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct CapturedAssertion {
    bool boxShown = false;
    std::string text;
    std::string caption;
    UINT style = 0;
    HWND owner = nullptr;
    DWORD threadExitCode = 0;
};

namespace assertion_capture {

inline CapturedAssertion& Last()
{
    static CapturedAssertion captured;
    return captured;
}

inline int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    CapturedAssertion& captured = Last();
    captured.boxShown = true;
    captured.owner = owner;
    captured.text = text;
    captured.caption = caption;
    captured.style = style;
    return IDOK;
}

inline DWORD WINAPI RunBody(LPVOID parameter)
{
    try {
        (*static_cast<std::function<void()>*>(parameter))();
    } catch (...) {
        return 1;
    }
    return 0;
}

}  // namespace assertion_capture

// Runs body on a new thread; the thread's exit code is 0 when body returned,
// 1 when it threw, and whatever a failed check ended it with.
inline CapturedAssertion RunOnCheckedThread(std::function<void()> body)
{
    assertion_capture::Last() = CapturedAssertion();
    AssertionBoxFunction previous = g_assertionBox;
    g_assertionBox = &assertion_capture::RecordBox;
    HANDLE thread = CreateThread(nullptr, 0, &assertion_capture::RunBody, &body, 0, nullptr);
    EXPECT_NE(thread, nullptr);
    if (thread != nullptr) {
        EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
        GetExitCodeThread(thread, &assertion_capture::Last().threadExitCode);
        CloseHandle(thread);
    }
    g_assertionBox = previous;
    return assertion_capture::Last();
}

// The text the handler shows for a check failing in this program.
inline std::string ExpectedAssertionText(const std::string& expression, const std::string& source, unsigned line)
{
    char modulePath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, modulePath, sizeof modulePath);
    std::string module = std::string(modulePath).substr(0, 99);
    return "Assertion failed in module '" + module + "', PID " + std::to_string(GetCurrentProcessId()) +
           ", source file '" + source + "', line " + std::to_string(line) + ":\r\n" + expression +
           "\r\nThe asserting thread will be terminated.";
}
