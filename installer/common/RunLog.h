// The log of one run of the installer or the uninstaller: a file that keeps
// every line the run shows (console lines, message boxes, the uninstaller's
// rows) for whoever did not watch it, such as a deployment agent. The one
// output path of each program feeds it, so a line added anywhere is logged
// without a call of its own.
//
// The file opens once its name is known: by default a new file in the
// temporary folder named after the site, the program and the start time,
// which the installer learns only after its command line or its window; the
// lines shown before that wait in memory. A run that ends before it knows
// its site, or whose site can name no file, is logged under the product's
// name instead. A file given on the command line
// is appended to, so the uninstaller's relocated copy continues the log of
// the process that started it. Logging never changes a run's outcome: a log
// that cannot be opened or written costs one warning line at the end, and
// the run goes on without it.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class RunLog {
public:
    static RunLog& Instance();

    // Starts the log of this process's run: "install" or "uninstall" (the
    // middle of the default name), the program's title for the header
    // ("installer", "uninstaller"), and where the warning about an unusable
    // log goes when the run ends (it never goes into the log).
    void Begin(const char* kind, const char* programTitle, std::function<void(const std::string&)> warn);
    // The mode for the header; may change until the file opens.
    void SetMode(const std::string& mode) { m_mode = mode; }
    // "-log=": the file to append to, taken in its full form; empty keeps
    // the default. Before the file opens only.
    void SetExplicitFile(const std::string& path);
    // The site names the default file; the file opens now.
    void SetSite(const std::string& site);

    // Shown text, one or more lines; line breaks inside are kept as lines.
    void Line(const std::string& text);
    // A message box: its caption and text, and the answer when it asked.
    void Box(const std::string& caption, const std::string& text);
    void BoxAnswer(int answer);
    // A line for the log alone, never shown: "[note] " and text.
    void Note(const std::string& text);

    // Writes "Exit code: N", closes the file and gives the warning when the
    // log could not be written. The file's path, or empty when no log was
    // written.
    std::string Finish(DWORD exitCode);

    // The path of the open log; empty before it opens or when it failed.
    const std::string& Path() const { return m_path; }
    bool Started() const { return m_started; }

private:
    RunLog() = default;
    void Open();
    bool OpenDefaultFile();
    bool TryDefaultFile(const std::string& folder, const std::string& site);
    bool OpenExplicitFile();
    void Append(const std::vector<std::string>& lines);
    void WriteRaw(const std::vector<std::string>& lines);
    void Fail(const std::string& path, DWORD error);
    std::vector<std::string> Header() const;

    bool m_started = false;
    bool m_opened = false;  // the file was opened, or opening was given up
    bool m_failed = false;
    std::string m_kind;
    std::string m_title;
    std::string m_mode;
    std::string m_site;
    std::string m_explicitFile;
    std::string m_path;
    SYSTEMTIME m_start = {};
    RIDez::UniqueFile m_file;
    std::vector<std::string> m_pending;
    std::string m_warning;  // why the log could not be written
    std::string m_lastTried;
    DWORD m_lastError = ERROR_SUCCESS;
    std::function<void(const std::string&)> m_warn;
};

// The default log that a run of `kind` for `site` started between `from`
// and `to` (local time, as the name has it) opened in the temporary folder;
// the newest when there are several, empty when there is none.
std::string FindDefaultLogOfRun(const std::string& site, const std::string& kind, const SYSTEMTIME& from,
                                const SYSTEMTIME& to);

// Texts of the log and of the lines about it, built in one place.
namespace RunLogText {
std::string DefaultFileName(const std::string& site, const std::string& kind, const SYSTEMTIME& start, int attempt);
std::string LogFileLine(const std::string& path);
std::string CannotWriteWarning(const std::string& path, DWORD error);
std::string ExitCodeLine(DWORD exitCode);
// The program is the command line's first word, without its quotes.
std::string ChildLogLine(const std::string& path);
std::string FailedChildLine(const std::string& step, const std::string& commandLine, DWORD exitCode);
}  // namespace RunLogText
