// What a waited-for child writes reaches our own output and error as it
// wrote it, and the run's log line by line; a detached child's lines reach
// the log only; and a program the child left behind holding the pipes does
// not hold up the run.
#include "actions/RunProcess.h"
#include "installer/common/RunLog.h"
#include "tests/unit/process/ChildCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TempPath(const char* prefix)
{
    char directory[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, directory);
    GetTempFileNameA(directory, prefix, 0, name);
    return name;
}

std::string ReadAll(const std::string& path)
{
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count != 0)
        text.append(buffer, count);
    CloseHandle(file);
    return text;
}

// Our standard output and error go to files for the life of the object, and
// the run's log to a third.
class Redirected {
public:
    Redirected() : m_outPath(TempPath("out")), m_errPath(TempPath("err")), m_logPath(TempPath("log"))
    {
        m_savedOut = GetStdHandle(STD_OUTPUT_HANDLE);
        m_savedErr = GetStdHandle(STD_ERROR_HANDLE);
        m_out = CreateFileA(m_outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        m_err = CreateFileA(m_errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        SetStdHandle(STD_OUTPUT_HANDLE, m_out);
        SetStdHandle(STD_ERROR_HANDLE, m_err);
        DeleteFileA(m_logPath.c_str());
        RunLog& log = RunLog::Instance();
        log.Begin("test", "test", nullptr);
        log.SetExplicitFile(m_logPath);
        log.SetSite("test");
    }
    ~Redirected()
    {
        Restore();
        DeleteFileA(m_outPath.c_str());
        DeleteFileA(m_errPath.c_str());
        DeleteFileA(m_logPath.c_str());
    }
    // Puts our handles back and ends the log.
    void Restore()
    {
        if (!m_out)
            return;
        RunLog::Instance().Finish(0);
        SetStdHandle(STD_OUTPUT_HANDLE, m_savedOut);
        SetStdHandle(STD_ERROR_HANDLE, m_savedErr);
        CloseHandle(m_out);
        CloseHandle(m_err);
        m_out = m_err = nullptr;
    }
    std::string Out() const { return ReadAll(m_outPath); }
    std::string Err() const { return ReadAll(m_errPath); }
    // The log without its header, up to its exit code line.
    std::string LogBody() const
    {
        const std::string log = ReadAll(m_logPath);
        const size_t start = log.find("\r\n\r\n");
        const size_t end = log.rfind("Exit code: ");
        return start == std::string::npos || end == std::string::npos ? log : log.substr(start + 4, end - start - 4);
    }

private:
    std::string m_outPath, m_errPath, m_logPath;
    HANDLE m_savedOut = nullptr, m_savedErr = nullptr, m_out = nullptr, m_err = nullptr;
};

TEST(ChildOutput, ReachesOurOutputAsWrittenAndTheLogLineByLine)
{
    Redirected redirected;
    ASSERT_EQ(0u, RunProcess(ChildCommand("say hello"), true, false));
    redirected.Restore();

    // The child's bytes, its text-mode line ends included, unchanged.
    EXPECT_EQ("hello\r\n\r\n", redirected.Out());
    EXPECT_EQ("hello on error", redirected.Err());
    // Its empty line is kept, and the last one is logged without a line end.
    const std::string log = redirected.LogBody();
    EXPECT_TRUE(log == "hello\r\n\r\nhello on error\r\n" || log == "hello on error\r\nhello\r\n\r\n") << log;
}

TEST(ChildOutput, DetachedChildsLinesGoToTheLogOnly)
{
    Redirected redirected;
    ASSERT_EQ(0u, RunProcess(ChildCommand("say quiet"), true, true));
    redirected.Restore();

    EXPECT_EQ("", redirected.Out());
    EXPECT_EQ("", redirected.Err());
    EXPECT_NE(std::string::npos, redirected.LogBody().find("quiet\r\n\r\n")) << "[" << redirected.LogBody() << "]";
}

TEST(ChildOutput, ProgramLeftBehindHoldingThePipesDoesNotHoldUpTheRun)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string child(path);
    child = child.substr(0, child.find_last_of('\\') + 1) + "process_child.exe";

    const DWORD start = GetTickCount();
    EXPECT_EQ(0u, RunProcess(ChildCommand("hold " + child), true, false));
    // The program it left naps for 8 s with the pipes open.
    EXPECT_LT(GetTickCount() - start, 6000u);
}

}  // namespace
