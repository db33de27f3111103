#include "ZeDezOva/Assertion.h"

#include <cstdio>

AssertionBoxFunction g_assertionBox = &MessageBoxA;

std::string AssertionText(const char* expression, const char* sourceFile, unsigned line)
{
    // One character is kept back: Windows XP leaves a truncated path
    // without its terminating zero.
    char modulePath[100] = {};
    GetModuleFileNameA(nullptr, modulePath, sizeof modulePath - 1);

    char text[1024];
    std::snprintf(text, sizeof text,
                  "Assertion failed in module '%s', PID %u, source file '%s', line %u:\r\n%s\r\n"
                  "The asserting thread will be terminated.",
                  modulePath, static_cast<unsigned>(GetCurrentProcessId()), sourceFile, line, expression);
    return text;
}

void AssertionFailed(const char* expression, const char* sourceFile, unsigned line)
{
    // Built in a block of its own: ExitThread runs no destructors, and the
    // string must not outlive its use.
    {
        std::string text = AssertionText(expression, sourceFile, line);
        g_assertionBox(nullptr, text.c_str(), "Assertion failed", MB_OK | MB_ICONERROR);
    }
    ExitThread(AssertionExitCode);
}
