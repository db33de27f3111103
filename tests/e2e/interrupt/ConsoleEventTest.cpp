// Console control events sent for real to a running installation and to a
// running uninstaller. This program needs a console of its own (ctest starts
// it in a pseudo-terminal): the programs it starts share it, so that
// GenerateConsoleCtrlEvent reaches them, and a close event is delivered the
// way the system delivers it, by a thread started in the process at the
// console's control routine.
#include "ZeDezOva/WinErrorText.h"
#include "actions/RebootDelete.h"
#include "installer/common/UninstallEntry.h"
#include "payload/ResourceIds.h"
#include "tests/support/ConsoleLines.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/RegistrationLines.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WatchedRun.h"
#include "tools/packer/PayloadWriter.h"

#include "rudaz/Handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr char Root[] = "C:\\OstraneIntE2E";
const std::string DefaultDir = std::string(Root) + "\\Ostrane";
const std::string NamedDir = std::string(Root) + "\\Ostrane-Int";
constexpr char NamedSite[] = "Ostrane-Int";
constexpr char Interrupted[] = "Installation canceled by user (interrupted), rolling back";
constexpr DWORD InterruptedCode = 203;

std::string InstallArgs(const std::string& dir) { return " -installDir=" + dir + " -acceptEULA"; }

// The test program itself stays: Ctrl+C goes to every process of the console.
BOOL WINAPI IgnoreCtrlC(DWORD type) { return type == CTRL_C_EVENT ? TRUE : FALSE; }

// Delivers an event the way the system does: a thread of the process starts
// at the console's control routine. Wine's GenerateConsoleCtrlEvent sends
// nothing but Ctrl+C, and no program can send a close, logoff or shutdown.
bool DeliverControlEvent(HANDLE process, DWORD event)
{
    typedef DWORD(WINAPI * ControlRoutine)(void*);
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine");
    const auto routine = reinterpret_cast<ControlRoutine>(reinterpret_cast<void*>(found));
    if (!routine)
        return false;
    RIDez::UniqueHandle thread(
        CreateRemoteThread(process, nullptr, 0, routine, reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0,
                           nullptr));
    return static_cast<bool>(thread);
}

// Lets the double go at the end of a test however it ends, before the run's
// destructor waits for the pipes a held double keeps open.
struct LetGo {
    HANDLE event;
    ~LetGo() { SetEvent(event); }
};

// The run's own lines, without the closing line that names its log.
Lines RunLines(WatchedRun& run)
{
    ProcessOutput output;
    output.out = run.Output();
    SplitOffLogFileLine(output);
    if (!output.logFile.empty())
        DeleteFileA(output.logFile.c_str());
    return SplitLines(output.out);
}

std::string RestartLine(const std::string& site)
{
    return "A restart of the computer is required to complete the removal of " + site + ".";
}

bool ListedByWine(const std::string& site)
{
    Lines programs = SplitLines(RunCapture("uninstaller --list").out);
    return std::any_of(programs.begin(), programs.end(),
                       [&](const std::string& line) { return line.rfind(site + "|||", 0) == 0; });
}

std::string ReadEntry(const std::string& site, const char* value)
{
    HKEY key = nullptr;
    std::string text;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallEntry::KeyPath(site).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return text;
    char buffer[4096];
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
        text.assign(buffer, size ? size - 1 : 0);
    RegCloseKey(key);
    return text;
}

class ConsoleEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetConsoleCtrlHandler(IgnoreCtrlC, TRUE); }
    void SetUp() override
    {
        // Without a console of its own, no event could reach anything.
        RIDez::UniqueFile console(CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(console) << "no console: run this program in a terminal";
        Clean();
        ASSERT_TRUE(CreateDirectoryA(Root, nullptr));
        m_proceed.reset(CreateEventA(nullptr, TRUE, FALSE, m_eventName.c_str()));
        ASSERT_TRUE(m_proceed);
    }
    void TearDown() override
    {
        if (m_proceed)
            SetEvent(m_proceed.get());
        Clean();
    }
    static void Clean()
    {
        RemoveSiteRegistrations(DefaultDir, "Ostrane");
        RemoveSiteRegistrations(NamedDir, NamedSite);
        RemoveTree(Root);
        CancelDeleteOnReboot(DefaultDir);
        CancelDeleteOnReboot(NamedDir);
    }

    // A package of the server's test double (held in the modes named in
    // waitFor, "mode=<event>" lines), the real COM server and, when asked,
    // a large file that takes a while to write.
    void MakeVariant(const std::string& waitFor, std::size_t largeFileBytes = 0)
    {
        std::string doubleProgram = ReadWholeFile(BuildPath("OstraneDouble.exe"));
        std::string server = ReadWholeFile(BuildPath("package-stage\\OstraneCfgManip.dll"));
        ASSERT_FALSE(doubleProgram.empty());
        ASSERT_FALSE(server.empty());
        Packer::Bytes stream;
        Packer::AppendFile(stream, "Ostrane.exe", Packer::Bytes(doubleProgram.begin(), doubleProgram.end()));
        Packer::AppendFile(stream, "Ostrane.waitfor", Packer::Bytes(waitFor.begin(), waitFor.end()));
        if (largeFileBytes)
            Packer::AppendFile(stream, "large.bin", Packer::Bytes(largeFileBytes, 0));
        Packer::AppendFile(stream, "OstraneCfgManip.dll", Packer::Bytes(server.begin(), server.end()));
        m_variant.reset(new InstallerVariant("OstraneIntE2E.exe"));
        m_variant->ReplaceResource("BINARY", IDR_PAYLOAD, Packer::CompressLzmaAlone(stream, 1u << 20));
    }
    std::string Held(const char* mode) const { return std::string(mode) + "=" + m_eventName; }

    // Waits until the double has recorded a run whose command line holds text.
    static bool WaitForDoubleRun(const std::string& dir, const std::string& text)
    {
        for (int waited = 0; waited < 600; ++waited) {
            if (ReadWholeFile(dir + "\\Ostrane.cmdline").find(text) != std::string::npos)
                return true;
            Sleep(100);
        }
        return false;
    }

    // Nothing of a run into dir for site is left but what the double wrote.
    static void ExpectNothingLeft(const std::string& dir, const std::string& site)
    {
        EXPECT_EQ(ListFiles(dir), Lines{"Ostrane.cmdline"});
        EXPECT_FALSE(MachineKeyExists(UninstallEntry::KeyPath(site)));
        EXPECT_FALSE(ListedByWine(site));
        EXPECT_FALSE(MachineKeyExists(ServerClassKey()));
        EXPECT_FALSE(MachineKeyExists("SOFTWARE\\Classes\\.osf"));
        EXPECT_FALSE(DirectoryExists(StartMenuFolderOf(site)));
    }

    const std::string m_eventName = "OstraneIntE2E-" + std::to_string(GetCurrentProcessId());
    RIDez::UniqueHandle m_proceed;
    std::unique_ptr<InstallerVariant> m_variant;
};

TEST_F(ConsoleEvents, CtrlCDuringThePayloadStopsBetweenChunksAndRollsBack)
{
    MakeVariant("", 192u << 20);
    const std::string large = NamedDir + "\\large.bin";
    WatchedRun run(Quoted(m_variant->Path()) + InstallArgs(NamedDir));
    LetGo letGo{m_proceed.get()};
    ASSERT_TRUE(run.WaitForOutput("Installing " + large, 60000)) << run.Output();
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    EXPECT_EQ(run.Wait(60000), InterruptedCode) << run.Output();
    // The large file was stopped in the middle: the next file never began.
    EXPECT_EQ(RunLines(run),
              Concat({{ProductKeyLine},
                      InstallingLines(NamedDir, {"Ostrane.exe", "Ostrane.waitfor", "large.bin"}),
                      {Interrupted},
                      RollbackLines(NamedDir, {"large.bin", "Ostrane.waitfor", "Ostrane.exe", ""})}));
    EXPECT_FALSE(DirectoryExists(NamedDir));
    EXPECT_FALSE(MachineKeyExists(UninstallEntry::KeyPath(NamedSite)));
}

TEST_F(ConsoleEvents, CtrlBreakDuringTheServiceRegistrationUndoesWhatTheRegistrationDid)
{
    MakeVariant(Held("service"));
    WatchedRun run(Quoted(m_variant->Path()) + InstallArgs(DefaultDir));
    LetGo letGo{m_proceed.get()};
    ASSERT_TRUE(WaitForDoubleRun(DefaultDir, "-service")) << run.Output();
    ASSERT_TRUE(DeliverControlEvent(run.Process(), CTRL_BREAK_EVENT));
    // Only the installer got it: the registration run completes.
    Sleep(300);
    SetEvent(m_proceed.get());
    EXPECT_EQ(run.Wait(60000), InterruptedCode) << run.Output();
    const Lines lines = RunLines(run);
    const auto stop = std::find(lines.begin(), lines.end(), Interrupted);
    ASSERT_NE(stop, lines.end()) << run.Output();
    EXPECT_EQ(*(stop - 1), "Registering service " + DefaultDir + "\\Ostrane.exe");
    // Everything after the stop is the rollback, newest first.
    EXPECT_EQ(Lines(stop + 1, stop + 2),
              Lines{"Rollback: unregistering previously registered service " + DefaultDir + "\\Ostrane.exe"});
    for (auto line = stop + 1; line != lines.end(); ++line)
        EXPECT_EQ(line->rfind("Rollback: ", 0) == 0 || line->rfind("Scheduling ", 0) == 0 ||
                      *line == RestartLine("Ostrane"),
                  true)
            << *line;
    EXPECT_NE(ReadWholeFile(DefaultDir + "\\Ostrane.cmdline").find("/unregserver"), std::string::npos);
    ExpectNothingLeft(DefaultDir, "Ostrane");
}

// Ctrl+C reaches every program of the console: the server's set-up run ends
// of it, and the installer waits for that before it rolls everything back.
// A close of the console or a logoff must fit the seconds Windows gives: the
// rollback of everything is timed from the event to the end of the process,
// with a set-up run that does not end of the event (the worst case).
TEST_F(ConsoleEvents, EventWhileTheServerSetUpRunsRollsEverythingBackWithinSeconds)
{
    MakeVariant(Held("install"));
    const struct {
        const char* what;
        DWORD event;
    } cases[] = {
        // sent to the whole console, the set-up run included
        {"Ctrl+C", CTRL_C_EVENT},
        // Windows allows a few seconds from these on
        {"console closed", CTRL_CLOSE_EVENT},
        {"logoff", CTRL_LOGOFF_EVENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEvent(m_proceed.get());
        WatchedRun run(Quoted(m_variant->Path()) + InstallArgs(DefaultDir));
        LetGo letGo{m_proceed.get()};
        ASSERT_TRUE(WaitForDoubleRun(DefaultDir, "-install")) << run.Output();
        const DWORD sent = GetTickCount();
        if (c.event == CTRL_C_EVENT)
            ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        else
            ASSERT_TRUE(DeliverControlEvent(run.Process(), c.event));
        // The held set-up run is not let go: it ends of the Ctrl+C, which
        // the installer waits for, or is ended by the installer after a
        // moment's grace when the process has only seconds left.
        EXPECT_EQ(run.Wait(60000), InterruptedCode) << run.Output();
        const DWORD took = GetTickCount() - sent;
        std::printf("[ %s ] rollback of the whole installation took %lu ms\n", c.what,
                    static_cast<unsigned long>(took));
        EXPECT_LT(took, 5000u) << "longer than Windows waits after a close, logoff or shutdown";
        const Lines lines = RunLines(run);
        const auto stop = std::find(lines.begin(), lines.end(), Interrupted);
        ASSERT_NE(stop, lines.end()) << run.Output();
        EXPECT_EQ(Lines(stop + 1, lines.end()),
                  Concat({RegistrationRollbackLines(DefaultDir, "Ostrane"),
                          RollbackLines(DefaultDir, {"uninst.exe", "OstraneCfgManip.dll", "Ostrane.waitfor",
                                                     "Ostrane.exe", ""}),
                          {"Rollback: error removing directory: " + WinErrorText(ERROR_DIR_NOT_EMPTY),
                           "Rollback: Keeping directory '" + DefaultDir + "': it holds '" + DefaultDir +
                               "\\Ostrane.cmdline', which is kept."}}));
        ExpectNothingLeft(DefaultDir, "Ostrane");
        EXPECT_FALSE(CancelDeleteOnReboot(DefaultDir));
        RemoveTree(DefaultDir);
    }
}

// The uninstaller finishes the kind it is at, keeps the rest in its entry and
// ends with 13; run again, it completes the removal.
TEST_F(ConsoleEvents, CtrlCStopsTheUninstallerAfterItsKindAndTheNextRunCompletes)
{
    MakeVariant(Held("unregserver"));
    ProcessOutput install = RunCapture(Quoted(m_variant->Path()) + InstallArgs(NamedDir));
    ASSERT_EQ(install.exitCode, 0u) << install.out;
    const std::string params = ReadEntry(NamedSite, "UninstallParam");

    const std::string uninstall = Quoted(BuildPath("uninst.exe")) + " " + NamedSite + " -unat";
    {
        WatchedRun run(uninstall);
    LetGo letGo{m_proceed.get()};
        ASSERT_TRUE(WaitForDoubleRun(NamedDir, "-unregserver")) << run.Output();
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        Sleep(300);
        SetEvent(m_proceed.get());
        EXPECT_EQ(run.Wait(60000), 13u) << run.Output();
        EXPECT_EQ(RunLines(run),
                  (Lines{"Installation information loaded succesfully.",
                         "Unregistering service '" + NamedDir + "\\Ostrane.exe' succeeded.",
                         "ERROR: Uninstallation interrupted: what was not removed yet stays registered; run the "
                         "uninstaller again to complete the removal."}));
    }
    // Only the service's command has gone from the entry; the files are there.
    const std::string unregSvc = " \"-unregSvc=" + NamedDir + "\\Ostrane.exe\"";
    ASSERT_NE(params.find(unregSvc), std::string::npos) << params;
    std::string rest = params;
    rest.erase(rest.find(unregSvc), unregSvc.size());
    EXPECT_EQ(ReadEntry(NamedSite, "UninstallParam"), rest);
    EXPECT_TRUE(ListedByWine(NamedSite));
    EXPECT_TRUE(FileExists(NamedDir + "\\uninst.exe"));
    EXPECT_TRUE(MachineKeyExists(ServerClassKey()));

    ProcessOutput again = RunCapture(uninstall);
    EXPECT_EQ(again.exitCode, 0u) << again.out;
    const Lines lines = SplitLines(again.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Uninstall completed."), lines.end()) << again.out;
    ExpectNothingLeft(NamedDir, NamedSite);
}

}  // namespace
