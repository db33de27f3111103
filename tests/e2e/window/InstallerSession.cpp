/*
 * Runs an installer as a child process with its standard output and error going to two temporary
 * files, and drives its window from outside with window messages. The constructor sets the process
 * handle, process id and window that the other methods share, and the destructor ends the process
 * before it deletes the files. The files are read afresh on each call, so their text is complete
 * only once WaitForExit has seen the process end.
 */
#include "tests/e2e/window/InstallerSession.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

std::string ScratchFile(const char* kind)
{
    char directory[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, directory);
    // GetTempPathA ends the directory with a backslash, so the name follows it directly.
    return std::string(directory) + "ostrane-window-" + std::to_string(GetCurrentProcessId()) + "." + kind;
}

HANDLE InheritableFile(const std::string& path)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

// A window that is merely hidden counts as gone too.
bool WaitUntilGone(HWND window, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is
        // still 32 ms.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

InstallerSession::InstallerSession(const std::string& program, bool expectWindow)
    : m_outPath(ScratchFile("out")), m_errPath(ScratchFile("err"))
{
    // These handles close when the constructor returns; the child writes through the copies it
    // inherited.
    RIDez::UniqueFile out(InheritableFile(m_outPath));
    RIDez::UniqueFile err(InheritableFile(m_errPath));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    std::string commandLine = Quoted(program.empty() ? BuildPath("OstraneInstaller.exe") : program);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << commandLine;
        return;
    }
    CloseHandle(process.hThread);
    m_process.reset(process.hProcess);
    m_processId = process.dwProcessId;
    if (!expectWindow)
        return;
    m_window = WaitForWindow(m_processId, "#32770", "Tessaro Ostrane 4.26 Installer", 30000);
    if (!m_window)
        ADD_FAILURE() << "the installer window did not appear";
}

InstallerSession::~InstallerSession()
{
    // A wait of zero only asks whether the process still runs.
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.get(), 1);
        // TerminateProcess returns before the process is gone, and until then its open handles can
        // keep the files from being deleted.
        WaitForSingleObject(m_process.get(), 10000);
    }
    DeleteFileA(m_outPath.c_str());
    DeleteFileA(m_errPath.c_str());
}

// Sent, so the installer has handled the click on return; a click that opens a modal box would
// block here.
void InstallerSession::Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }

void InstallerSession::Type(int id, const std::string& text)
{
    SendMessageA(Item(id), EM_SETSEL, 0, -1);
    // Without a character to replace the selection, a backspace has to delete it.
    if (text.empty())
        SendMessageA(Item(id), WM_CHAR, VK_BACK, 1);
    // The cast keeps a character such as 0xE9 from being sign-extended into a huge key code.
    for (char c : text)
        SendMessageA(Item(id), WM_CHAR, static_cast<unsigned char>(c), 1);
}

void InstallerSession::ClickLink(int id)
{
    HWND link = Item(id);
    RECT client;
    GetClientRect(link, &client);
    LPARAM at = MAKELPARAM(2, client.bottom / 2);
    // Posted: the click may open a modal window that the send would wait for.
    PostMessageA(link, WM_MOUSEMOVE, 0, at);
    PostMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(link, WM_LBUTTONUP, 0, at);
}

bool InstallerSession::Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool InstallerSession::Enabled(int id) const { return IsWindowEnabled(Item(id)) != 0; }
bool InstallerSession::Visible(int id) const { return IsWindowVisible(Item(id)) != 0; }
std::string InstallerSession::Text(int id) const { return WindowText(Item(id)); }

int InstallerSession::SiteRows() const
{
    return static_cast<int>(SendMessageA(Item(1014), LVM_GETITEMCOUNT, 0, 0));
}

DWORD InstallerSession::WaitForExit(DWORD timeoutMs)
{
    // A session whose process never started reports STILL_ACTIVE at once.
    if (!m_process || WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.get(), &code);
    return code;
}

std::string InstallerSession::Output() const
{
    ProcessOutput output;
    output.out = ReadWholeFile(m_outPath);
    SplitOffLogFileLine(output);
    return output.out;
}

std::string InstallerSession::LogFile() const
{
    ProcessOutput output;
    output.out = ReadWholeFile(m_outPath);
    SplitOffLogFileLine(output);
    return output.logFile;
}
std::string InstallerSession::Errors() const { return ReadWholeFile(m_errPath); }
