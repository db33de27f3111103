// The list that owns an installation's steps: the order it undoes and
// commits them in, and the checks that end a step used against its shape.
#include "actions/InstallDirectory.h"
#include "actions/WriteFilesFromLzmaStream.h"
#include "installer/ActionList.h"
#include "installer/common/InstallSettings.h"
#include "tests/unit/errors/AssertionCapture.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// A step that says what is done to it; committing may be made to forget
// to commit.
class Probe {
public:
    Probe(Events& events, const std::string& name, bool commits = true)
        : m_events(events), m_name(name), m_commits(commits)
    {
        m_events.push_back("do " + m_name);
    }
    ~Probe()
    {
        if (!m_committed)
            m_events.push_back("undo " + m_name);
    }
    void Commit()
    {
        m_events.push_back("commit " + m_name);
        m_committed = m_commits;
    }
    bool IsCommitted() const { return m_committed; }

private:
    Events& m_events;
    std::string m_name;
    bool m_commits;
    bool m_committed = false;
};

// A step whose doing fails: it leaves nothing to undo.
struct Failing {
    Failing() { throw std::runtime_error("refused"); }
    void Commit() {}
    bool IsCommitted() const { return false; }
};

TEST(ActionList, DestroyedUncommittedItUndoesEveryStepNewestFirst)
{
    Events events;
    try {
        ActionList steps;
        steps.Add<Probe>("a", events, "a");
        steps.Add<Probe>("b", events, "b");
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), steps.StepNames());
        steps.Add<Failing>("c");
        ADD_FAILURE() << "the failing step did not throw";
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ((Events{"do a", "do b", "undo b", "undo a"}), events);
}

TEST(ActionList, CommitCommitsEveryStepNewestFirstBeforeTheReportAndOnlyOnce)
{
    Events events;
    {
        ActionList steps;
        steps.Add<Probe>("a", events, "a");
        steps.Add<Probe>("b", events, "b");
        steps.Commit("C:\\Srv\\Ostrane\\Ostrane.exe", [&] { events.push_back("completed"); });
    }
    EXPECT_EQ((Events{"do a", "do b", "commit b", "commit a", "completed"}), events);
}

TEST(ActionList, StepUsedAgainstItsShapeFailsTheCheck)
{
    char temp[MAX_PATH] = {};
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, temp));
    const std::string directory = std::string(temp) + "action-list-test";
    RemoveDirectoryA(directory.c_str());
    struct Case {
        const char* what;
        std::function<void()> body;
        const char* expression;
        const char* source;
        unsigned line;
    } cases[] = {
        {"the list committed twice",
         [] {
             ActionList steps;
             steps.Commit("C:\\x", [] {});
             steps.Commit("C:\\x", [] {});
         },
         "!m_committed", "installer/ActionList", 3},
        {"a step that the list committed and that would undo itself",
         [] {
             Events events;
             ActionList steps;
             steps.Add<Probe>("forgetful", events, "forgetful", false);
             steps.Commit("C:\\x", [] {});
         },
         "!m_committed || stepCommitted", "installer/ActionList", 2},
        {"the package written twice",
         [] {
             WriteFilesFromLzmaStream writer;
             const BYTE nothing[1] = {};
             try {
                 writer.WriteFiles(nothing, 0, "C:\\x");
             } catch (const std::exception&) {
             }
             writer.WriteFiles(nothing, 0, "C:\\x");
         },
         "!m_writing", "actions/WriteFiles", 1},
        {"the directory created twice",
         [&] {
             g_settings = InstallSettings();
             InstallationJournal::StartUninstallParams(std::string());
             g_settings.installDir = directory;
             InstallDirectory step(true);
             step.Create();
         },
         "!m_created", "actions/InstallDirectory", 1},
    };
    for (const Case& c : cases) {
        CapturedAssertion captured = RunOnCheckedThread(c.body);
        EXPECT_EQ(AssertionExitCode, captured.threadExitCode) << c.what;
        EXPECT_EQ(ExpectedAssertionText(c.expression, c.source, c.line), captured.text) << c.what;
    }
    g_settings = InstallSettings();
    InstallationJournal::StartUninstallParams(std::string());
    RemoveDirectoryA(directory.c_str());
}

}  // namespace
