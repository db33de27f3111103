/*
 * Builds the small installed site that the uninstaller tests remove, starts the uninstaller and
 * observes it from outside. InstallSite writes the files and the registry entry whose undo
 * commands drive a removal, and RemovalLines gives the output expected when that removal succeeds
 * completely. ResultChannel receives a result through inherited handles, while WindowedUninstall
 * operates the dialog by posted clicks and then collects exit codes. Tests share one scratch
 * directory and one registry entry, so both are cleared before and after each test.
 */
#include "tests/e2e/uninst/UninstFixture.h"

#include "installer/common/HandleText.h"
#include "installer/common/InstallationJournal.h"
#include "installer/common/Product.h"
#include "tests/support/ListViewReader.h"
#include "tests/support/QuietDesktop.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestWindows.h"

#include <windows.h>

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The leading space lets commands be joined directly, and the quotes enclose the whole option so
// that a path with spaces stays one argument: delFile with C:\a b gives "-delFile=C:\a b" after a
// space.
std::string Command(const char* name, const std::string& argument)
{
    return std::string(" \"-") + name + "=" + argument + "\"";
}

}  // namespace

ResultChannel::ResultChannel()
{
    // Both handles must be inheritable, because the command line passes only their values, which
    // mean nothing in a process that did not inherit them.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    m_block.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, 4, nullptr));
    m_done.reset(CreateEventA(&inherit, TRUE, FALSE, nullptr));
    EXPECT_TRUE(m_block && m_done);
    RIDez::UniqueMapView view(MapViewOfFile(m_block.get(), FILE_MAP_WRITE, 0, 0, 4));
    // A new mapping is filled with zeros, which would read as success. The preset value makes a
    // signalled event without a written result show up as a wrong result.
    if (view)
        *static_cast<DWORD*>(view.get()) = 0xDEADBEEF;
}

std::string ResultChannel::Arguments() const
{
    return " -result=" + HandleText(m_block.get()) + " -done=" + HandleText(m_done.get());
}

// A timeout of 0 only polls. The event is manual-reset, so later calls still see the result; a
// timeout and a failed mapping both give ~0u.
DWORD ResultChannel::WaitForResult(DWORD timeoutMs)
{
    if (WaitForSingleObject(m_done.get(), timeoutMs) != WAIT_OBJECT_0)
        return ~0u;
    RIDez::UniqueMapView view(MapViewOfFile(m_block.get(), FILE_MAP_READ, 0, 0, 4));
    return view ? *static_cast<const DWORD*>(view.get()) : ~0u;
}

namespace {

// Waits first, since the exit code of a running process would read as STILL_ACTIVE (259). No
// handle, or no end in time, gives ~0u.
DWORD ExitCodeWithin(HANDLE process, DWORD timeoutMs)
{
    DWORD exitCode = ~0u;
    if (process && WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &exitCode);
    return exitCode;
}

std::string Label(HWND control)
{
    char text[64] = {};
    GetWindowTextA(control, text, sizeof text);
    return text;
}

}  // namespace

WindowedUninstall::WindowedUninstall(const std::string& commandLine, const char* caption)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << commandLine;
        return;
    }
    m_started.reset(info.hProcess);
    CloseHandle(info.hThread);
    m_window = WaitForWindow(0, "#32770", caption, 20000);
    if (!m_window)
        return;
    // The dialog may belong to another process than the one started, so its owner is looked up
    // from the window and gets a handle of its own.
    GetWindowThreadProcessId(m_window, &m_windowProcessId);
    m_windowProcess.reset(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, m_windowProcessId));
}

WindowedUninstall::~WindowedUninstall()
{
    // If both handles name the same process, the second pass finds it already ended. Termination
    // is asynchronous, hence the wait before the files it holds can be removed.
    for (HANDLE process : {m_windowProcess.get(), m_started.get()}) {
        if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
        }
    }
}

std::vector<std::string> WindowedUninstall::Rows() const
{
    std::vector<std::string> texts;
    for (const ListViewRow& row : ReadListViewRows(Item(1003)))
        texts.push_back(row.text);
    return texts;
}

bool WindowedUninstall::RemoveAndWait()
{
    // Posted, not sent, so the call returns at once and the loop can watch the dialog. The removal
    // counts as finished when the cancel button reads "Close" and is enabled; 200 polls of 100 ms
    // allow about 20 seconds.
    PostMessageA(Item(IDOK), BM_CLICK, 0, 0);
    HWND close = Item(IDCANCEL);
    for (int i = 0; i < 200; ++i) {
        if (Label(close) == "Close" && IsWindowEnabled(close))
            return true;
        Sleep(100);
    }
    return false;
}

// Returns the window process's exit code first, then the started process's, each with its own
// 20-second limit.
std::pair<DWORD, DWORD> WindowedUninstall::CloseAndWait()
{
    PostMessageA(Item(IDCANCEL), BM_CLICK, 0, 0);
    DWORD window = ExitCodeWithin(m_windowProcess.get(), 20000);
    return {window, ExitCodeWithin(m_started.get(), 20000)};
}

std::string UninstFixture::SiteDir() { return std::string(UninstScratch) + "\\" + UninstSite; }

std::string UninstFixture::EntryKey() { return std::string(kUninstallKey) + "\\" + UninstSite; }

std::string UninstFixture::EntryKeyText() { return "HKEY_LOCAL_MACHINE\\" + EntryKey(); }

std::string UninstFixture::UninstallString() { return Quoted(SiteFile("uninst.exe")) + " " + UninstSite + " "; }

void UninstFixture::SetUpTestSuite() { StartDesktopQuietly(); }

void UninstFixture::SetUp()
{
    // An aborted run may have left any of these behind, and CreateDirectoryA fails on an existing
    // directory.
    DeleteJournal();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, EntryKey().c_str());
    RemoveTree(UninstScratch);
    ASSERT_TRUE(CreateDirectoryA(UninstScratch, nullptr));
}

void UninstFixture::TearDown()
{
    DeleteJournal();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, EntryKey().c_str());
    RemoveTree(UninstScratch);
}

void UninstFixture::PlantJournal(DWORD type, const std::string& data)
{
    RIDez::UniqueRegKey key;
    LONG created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, key.put(), nullptr);
    // This program's removals may have signalled a restart before any
    // installation made the maker's key, which the signal then made as
    // volatile as its own. An installation would have left it in place.
    if (created == ERROR_CHILD_MUST_BE_VOLATILE) {
        // A lasting key cannot be created under a volatile one, so the volatile parent must go
        // before the second attempt.
        DeleteMachineTree(MakerKey);
        created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr);
    }
    ASSERT_EQ(ERROR_SUCCESS, created);
    // The size includes the terminating null: three characters are stored as four bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.get(), UninstSite, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                                            static_cast<DWORD>(data.size() + 1)));
}

// Removes only this site's value; the key and other values stay, and a missing key is fine.
void UninstFixture::DeleteJournal()
{
    RIDez::UniqueRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallationJournal::KeyPath, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        RegDeleteValueA(key.get(), UninstSite);
}

void UninstFixture::SetEntryValue(const char* name, const std::string& text)
{
    // Empty text deletes the value instead of storing an empty one, and does not create a missing
    // entry.
    if (text.empty()) {
        RIDez::UniqueRegKey key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryKey().c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
            RegDeleteValueA(key.get(), name);
        return;
    }
    SetRegistryString(HKEY_LOCAL_MACHINE, EntryKey(), name, text);
}

void UninstFixture::InstallSite(const std::vector<std::string>& dataFiles)
{
    ASSERT_TRUE(CreateDirectoryA(SiteDir().c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(BuildPath("uninst.exe").c_str(), SiteFile("uninst.exe").c_str(), FALSE));
    WriteWholeFile(SiteFile("Ostrane.exe"), "main");
    // The commands are not listed in removal order: delDir comes first here, but RemovalLines
    // expects the directory to go last.
    std::string params = Command("delDir", SiteDir());
    for (const std::string& name : dataFiles) {
        WriteWholeFile(SiteFile(name), name);
        params += Command("delFile", SiteFile(name));
    }
    params += Command("delMainFile", SiteFile("Ostrane.exe")) + Command("delFile", SiteFile("uninst.exe")) +
              Command("delRegKey", EntryKeyText());
    SetEntryValue("DisplayName", std::string("Tessaro ") + UninstSite + " 4.26 (remove only)");
    SetEntryValue("DisplayIcon", SiteFile("uninst.exe"));
    SetEntryValue("UninstallString", UninstallString());
    SetEntryValue("UninstallParam", params);
    SetEntryValue("InstallDir", SiteDir());
    SetEntryValue("Version", "4.26");
}

// Holds only for a removal in which every deletion succeeds at once. Data files keep the order
// given to InstallSite; two of them make eight lines, six fixed and one for each file.
std::vector<std::string> UninstFixture::RemovalLines(const std::vector<std::string>& dataFiles)
{
    std::vector<std::string> lines = {
        "Installation information loaded succesfully.",
        "Deleting main file '" + SiteFile("Ostrane.exe") + "' succeeded.",
    };
    for (const std::string& name : dataFiles)
        lines.push_back("Deleting file '" + SiteFile(name) + "' succeeded.");
    // The entry goes after everything but the uninstaller it starts and the
    // directory that holds that, so that a stopped removal can be run again.
    lines.push_back("Deleting registry key '" + EntryKeyText() + "' succeeded.");
    lines.push_back("Deleting file '" + SiteFile("uninst.exe") + "' succeeded.");
    lines.push_back("Removing directory '" + SiteDir() + "' succeeded.");
    lines.push_back("Uninstall completed.");
    return lines;
}
