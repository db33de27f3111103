/*
 * Collects the lines of a run and writes them to one file, which moves through three states. After
 * Begin, Append queues lines in m_pending; Open, reached from SetSite or at the latest from
 * Finish, picks the file and writes the header and the queue; from then on lines go straight to
 * WriteRaw. An error in opening or writing leads to Fail, after which lines are dropped and a
 * warning waits for Finish. FindDefaultLogOfRun finds such a file again by rebuilding its name, so
 * both sides share the prefix and time format.
 */
#include "installer/common/RunLog.h"

#include "ZeDezOva/WinErrorText.h"
#include "installer/common/Product.h"
#include "rudaz/Paths.h"
#include "rudaz/SpecialFolders.h"

#include <cstdio>

namespace {

// Runs of one site started in the same second still get a file each: the
// second one's name adds its process id.
const int kNameAttempts = 100;

// The format must take six numbers in the order year to second. The two used here give 15 and 19
// characters, well inside the buffer.
std::string TimeText(const SYSTEMTIME& t, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

std::string WindowsVersionText()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return "unknown";
    char text[64];
    // Windows 95, 98 and Me repeat the version in the high word of the build number, so only the
    // low word is shown: 0x040A08AE gives 2222.
    std::snprintf(text, sizeof text, "%lu.%lu.%lu, platform %lu", static_cast<unsigned long>(info.dwMajorVersion),
                  static_cast<unsigned long>(info.dwMinorVersion),
                  static_cast<unsigned long>(info.dwBuildNumber & 0xFFFF),
                  static_cast<unsigned long>(info.dwPlatformId));
    std::string version = text;
    if (info.szCSDVersion[0])
        version += std::string(" (") + info.szCSDVersion + ")";
    return version;
}

std::string OwnProgramPath()
{
    char buffer[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A path that does not fit is cut and reported with the full buffer size; it counts as unknown
    // rather than being logged cut short.
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

std::string WithoutTrailingLineBreaks(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Fixed width, zero-padded and largest unit first, so comparing two stamps as text compares their
// times.
const char kNameTimeFormat[] = "%04u%02u%02u-%02u%02u%02u";
// Must match the format above: 8 digits, a hyphen and 6 digits make 15.
const size_t kNameTimeLength = 15;

// A run that does not know its site yet, or whose site can name no file
// (a directory refused for a "|" in it), still gets its log, under this.
const char kFallbackOwner[] = "Tessaro-Ostrane";

std::string DefaultFileNamePrefix(const std::string& site, const std::string& kind)
{
    return (site.empty() ? std::string(kFallbackOwner) : site) + "-" + kind + "-";
}

}  // namespace

// Compares the stamps in the file names, not the file times. Both bounds are inclusive and cut to
// whole seconds, so a log started in the same second as either bound still counts.
std::string FindDefaultLogOfRun(const std::string& site, const std::string& kind, const SYSTEMTIME& from,
                                const SYSTEMTIME& to)
{
    const std::string folder = RIDez::TempFolder();
    if (folder.empty())
        return std::string();
    const std::string prefix = DefaultFileNamePrefix(site, kind);
    const std::string first = TimeText(from, kNameTimeFormat);
    const std::string last = TimeText(to, kNameTimeFormat);
    WIN32_FIND_DATAA found = {};
    RIDez::UniqueFind search(FindFirstFileA(JoinPath(folder, prefix + "*.log").c_str(), &found));
    if (!search)
        return std::string();
    std::string newest;
    do {
        const std::string name = found.cFileName;
        // A name too short for a whole stamp is skipped, so the text compared below has its full
        // 15 characters.
        if (name.size() < prefix.size() + kNameTimeLength)
            continue;
        const std::string stamp = name.substr(prefix.size(), kNameTimeLength);
        if (stamp >= first && stamp <= last && name > newest)
            newest = name;
    } while (FindNextFileA(search.get(), &found));
    return newest.empty() ? std::string() : JoinPath(folder, newest);
}

namespace RunLogText {

// For site "Ostrane", kind "install" and process 1234, attempt 0 ends the name after the time,
// attempt 1 adds "-1234" and attempt 2 adds "-1234-2".
std::string DefaultFileName(const std::string& site, const std::string& kind, const SYSTEMTIME& start, int attempt)
{
    std::string name = DefaultFileNamePrefix(site, kind) + TimeText(start, kNameTimeFormat);
    if (attempt > 0)
        name += "-" + std::to_string(GetCurrentProcessId()) + (attempt > 1 ? "-" + std::to_string(attempt) : "");
    return name + ".log";
}

std::string LogFileLine(const std::string& path) { return "Log file: " + path; }

std::string CannotWriteWarning(const std::string& path, DWORD error)
{
    // An empty path stands for a log that never got a name, as when there is no temporary folder.
    // The system's text loses its line breaks so that the warning stays on one line.
    return "Warning: the log file " + (path.empty() ? std::string("of this run") : "'" + path + "'") +
           " cannot be written (" + WithoutTrailingLineBreaks(WinErrorText(error)) + "); the run goes on without it.";
}

std::string ExitCodeLine(DWORD exitCode) { return "Exit code: " + std::to_string(exitCode); }

std::string ChildLogLine(const std::string& path) { return "The existing installation's uninstaller wrote its own log: " + path; }

std::string FailedChildLine(const std::string& step, const std::string& commandLine, DWORD exitCode)
{
    std::string program;
    // The closing quote's position less one is the length, since the text starts at 1: in "ab" -q
    // the quote is at 3, which gives the 2 characters ab. An unquoted line without a blank is
    // taken whole.
    if (!commandLine.empty() && commandLine[0] == '"')
        program = commandLine.substr(1, commandLine.find('"', 1) - 1);
    else
        program = commandLine.substr(0, commandLine.find(' '));
    return "Failed step: " + step + "; program: " + program + "; command line: " + commandLine +
           "; exit code: " + std::to_string(exitCode);
}

}  // namespace RunLogText

RunLog& RunLog::Instance()
{
    static RunLog log;
    return log;
}

void RunLog::Begin(const char* kind, const char* programTitle, std::function<void(const std::string&)> warn)
{
    // A new log: nothing of an earlier one in this process carries over.
    *this = RunLog();
    m_started = true;
    m_kind = kind;
    m_title = programTitle;
    m_warn = std::move(warn);
    // Taken once, so that the file name and the "Started" line agree, however late the file opens.
    GetLocalTime(&m_start);
}

// Resolved at once against the current directory, so a later change of directory does not move the
// log. When that fails the path is kept as given.
void RunLog::SetExplicitFile(const std::string& path)
{
    if (m_opened || path.empty())
        return;
    char full[MAX_PATH + 1];
    char* namePart = nullptr;
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, &namePart);
    m_explicitFile = length == 0 || length >= sizeof full ? path : std::string(full, length);
}

// Only the first call can open the file; a later one changes m_site but neither the file nor its
// name.
void RunLog::SetSite(const std::string& site)
{
    m_site = site;
    Open();
}

std::vector<std::string> RunLog::Header() const
{
    return {
        std::string(ProductName) + " " + ProductVersion + " " + m_title + " log",
        "Program: " + OwnProgramPath(),
        "Command line: " + std::string(GetCommandLineA()),
        "Windows: " + WindowsVersionText(),
        "Mode: " + m_mode,
        "Started: " + TimeText(m_start, "%04u-%02u-%02u %02u:%02u:%02u"),
        "",
    };
}

void RunLog::Open()
{
    if (!m_started || m_opened)
        return;
    // Set before the attempt, so opening is tried once per run, whatever the outcome.
    m_opened = true;
    if (!(m_explicitFile.empty() ? OpenDefaultFile() : OpenExplicitFile()))
        return;
    std::vector<std::string> lines = Header();
    // The queued lines follow the header in a single write, which keeps the order in which they
    // were shown.
    lines.insert(lines.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    WriteRaw(lines);
}

bool RunLog::OpenDefaultFile()
{
    const std::string folder = RIDez::TempFolder();
    if (folder.empty()) {
        Fail(std::string(), GetLastError());
        return false;
    }
    // The second try, under the fallback name, is for a site that can name no file. Without a site
    // the first try has used that name already.
    if (TryDefaultFile(folder, m_site) || (!m_site.empty() && TryDefaultFile(folder, std::string())))
        return true;
    Fail(m_lastTried, m_lastError);
    return false;
}

bool RunLog::TryDefaultFile(const std::string& folder, const std::string& site)
{
    DWORD error = ERROR_SUCCESS;
    std::string path;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path = JoinPath(folder, RunLogText::DefaultFileName(site, m_kind, m_start, attempt));
        // CREATE_NEW refuses an existing file, so two runs never share a default log. With append
        // access alone, each write goes to the end of the file.
        m_file.reset(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (m_file) {
            m_path = path;
            return true;
        }
        error = GetLastError();
        // Only a name already in use is worth another attempt; any other error would come back for
        // the next name too.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    m_lastTried = path;
    m_lastError = error;
    return false;
}

bool RunLog::OpenExplicitFile()
{
    // Appending: the relocated uninstaller writes on in the file its
    // starter opened, and a file named by mistake loses nothing.
    m_file.reset(CreateFileA(m_explicitFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) {
        Fail(m_explicitFile, GetLastError());
        return false;
    }
    m_path = m_explicitFile;
    return true;
}

// Ends logging for this run: Append drops further lines, WriteRaw finds no file, and Finish
// returns an empty path.
void RunLog::Fail(const std::string& path, DWORD error)
{
    m_failed = true;
    m_file.reset();
    m_path.clear();
    m_pending.clear();
    // Told at the end, so that the run's own first line stays first.
    m_warning = RunLogText::CannotWriteWarning(path, error);
}

// Trailing line breaks go, inner ones split the text: "a\r\n\r\nb\r\n" becomes "a", an empty line
// and "b". Empty text still gives one empty line.
void RunLog::Line(const std::string& text)
{
    std::string rest = WithoutTrailingLineBreaks(text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = rest.find('\n', start);
        std::string line = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Append(lines);
}

void RunLog::Box(const std::string& caption, const std::string& text)
{
    Line("[" + caption + "] " + text);
}

void RunLog::BoxAnswer(int answer)
{
    const char* name = answer == IDYES ? "Yes" : answer == IDNO ? "No" : answer == IDOK ? "OK" : nullptr;
    // An answer without a name here is logged as its number. The temporary string lives until the
    // whole expression is done, so its pointer is still valid when copied.
    Append({std::string("[answer] ") + (name ? name : std::to_string(answer).c_str())});
}

void RunLog::Note(const std::string& text)
{
    Append({"[note] " + text});
}

void RunLog::Append(const std::vector<std::string>& lines)
{
    if (!m_started || m_failed)
        return;
    if (!m_opened) {
        m_pending.insert(m_pending.end(), lines.begin(), lines.end());
        return;
    }
    WriteRaw(lines);
}

void RunLog::WriteRaw(const std::vector<std::string>& lines)
{
    // Finish comes here even after a failure, when there is no file left.
    if (!m_file)
        return;
    // One call per text, its lines whole: a relocated uninstaller appending
    // to the same file never splits a line of this process.
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    DWORD written = 0;
    DWORD lastError = GetLastError();
    // A short write counts as a failure too; if the system gives no error code for it,
    // ERROR_WRITE_FAULT stands in.
    if (!WriteFile(m_file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        Fail(m_path, GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
    // Logging sits on every output path; the callers' error codes stay.
    SetLastError(lastError);
}

std::string RunLog::Finish(DWORD exitCode)
{
    if (!m_started)
        return std::string();
    // A run that ended before its site was known gets its file here, with everything queued so
    // far.
    Open();
    WriteRaw({RunLogText::ExitCodeLine(exitCode)});
    m_file.reset();
    // Cleared before the warning is given, so that a warning shown through the logged output path
    // is not taken into the log. It also makes a second Finish return empty.
    m_started = false;
    if (!m_warning.empty() && m_warn)
        m_warn(m_warning);
    return m_failed ? std::string() : m_path;
}
