// The uninstaller's log: every step it reports goes through here. Unattended,
// a line on standard output (the installer that started it reads them);
// otherwise, while no window is open, a message box.
#pragma once

#include <string>

enum class Severity { Information = 0, Warning = 1, Error = 2 };

class UninstLog {
public:
    UninstLog(bool unattended, const std::string& caption) : m_unattended(unattended), m_caption(caption) {}
    void Write(const std::string& text, Severity severity) const;

private:
    bool m_unattended;
    std::string m_caption;
};
