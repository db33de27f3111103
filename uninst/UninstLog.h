// The uninstaller's log: every step it reports goes through here, to one of
// three places. Unattended, a line on standard output, written the way the
// installer writes its console lines (the installer that started it reads
// them; the installer's own cleanup of a killed run writes with this log);
// with the window open, a row of its list view; otherwise a message box with
// the caption text. Each goes into the run's log (RunLog) as well.
#pragma once

#include <windows.h>

#include <string>

enum class Severity { Information = 0, Warning = 1, Error = 2 };

class UninstLog {
public:
    explicit UninstLog(bool unattended) : m_unattended(unattended) {}

    // May be called from the worker thread while the window is open: the
    // row is added by the list view's own thread (SendMessage).
    void Write(const std::string& text, Severity severity) const;
    // A message box owned by owner (null: none), whatever the mode: for what
    // the user must answer before the window goes on.
    void ShowBox(HWND owner, const std::string& text, Severity severity) const;

    bool Unattended() const { return m_unattended; }
    // Put before every line from now on ("Rollback: "); empty for none.
    void SetLinePrefix(const std::string& prefix) { m_linePrefix = prefix; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    const std::string& Caption() const { return m_caption; }
    // The list view that receives the rows from now on; null detaches it.
    void AttachListView(HWND listView) { m_listView = listView; }
    bool HasWindow() const { return m_listView != nullptr; }

private:
    void AppendRow(const std::string& text, Severity severity) const;

    bool m_unattended;
    std::string m_caption;
    std::string m_linePrefix;
    HWND m_listView = nullptr;
};
