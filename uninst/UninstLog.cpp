#include "uninst/UninstLog.h"

#include <windows.h>

#include <cstdio>

void UninstLog::Write(const std::string& text, Severity severity) const
{
    if (m_unattended) {
        const char* prefix = severity == Severity::Warning ? "Warning: " : severity == Severity::Error ? "ERROR: " : "";
        std::printf("%s%s\n", prefix, text.c_str());
        std::fflush(stdout);
        return;
    }
    UINT icon = severity == Severity::Warning ? MB_ICONWARNING
                : severity == Severity::Error ? MB_ICONERROR
                                              : MB_ICONINFORMATION;
    MessageBoxA(nullptr, text.c_str(), m_caption.c_str(), MB_OK | icon);
}
