// The file action writes from a resource of its own program, which this test
// program does not carry. So the scenarios run in a copy of this program that
// has the resource added; the copy runs only them, and this side checks that
// they ran and passed.
#include "actions/FileAction.h"
#include "installer/common/InstallSettings.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/actions/ActionTestSupport.h"
#include "installer/common/InstallationJournal.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Lines = std::vector<std::string>;

const char* const InChildVariable = "OSTRANE_ACTIONS_FILE_CHILD";
const WORD ResourceId = 110;
const WORD DamagedResourceId = 111;  // the same stream with its checksum altered
const std::string Content = "MZ pretend uninstaller\r\nwith a second line\r\n";

std::string Installing(const std::string& path) { return "Installing " + path; }
std::string Rollback(const std::string& path) { return "Rollback: removing previously created " + path; }
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(FileAction, ScenariosPassInAProgramThatCarriesTheResource)
{
    if (std::getenv(InChildVariable))
        GTEST_SKIP() << "this is the copy";
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string copy = std::string(temp) + "unit_actions_with_resource.exe";
    ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE)) << GetLastError();

    uLongf size = compressBound(Content.size());
    std::vector<Bytef> compressed(size);
    ASSERT_EQ(compress2(compressed.data(), &size, reinterpret_cast<const Bytef*>(Content.data()), Content.size(), 9),
              Z_OK);
    HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr) << GetLastError();
    ASSERT_TRUE(UpdateResourceA(update, "BINARY", MAKEINTRESOURCEA(ResourceId),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), compressed.data(), size));
    ASSERT_GT(size, 4u);
    std::vector<Bytef> damaged(compressed.begin(), compressed.begin() + size);
    damaged[size - 1] ^= 0x5A;
    ASSERT_TRUE(UpdateResourceA(update, "BINARY", MAKEINTRESOURCEA(DamagedResourceId),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), damaged.data(), size));
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE)) << GetLastError();

    SetEnvironmentVariableA(InChildVariable, "1");
    ProcessOutput result = RunCapture(Quoted(copy) + " --gtest_filter=FileActionInCopy.*");
    SetEnvironmentVariableA(InChildVariable, nullptr);
    DeleteFileA(copy.c_str());
    EXPECT_EQ(result.exitCode, 0u) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ]"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[  PASSED  ] 0 tests"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[  SKIPPED ]"), std::string::npos) << result.out;
}

class FileActionInCopy : public ActionTest {
protected:
    void SetUp() override
    {
        if (!std::getenv(InChildVariable))
            GTEST_SKIP() << "runs in the copy that carries the resource";
        ActionTest::SetUp();
    }
};

TEST_F(FileActionInCopy, EmptyPathWritesTheUninstallerUnlessKept)
{
    struct Case {
        bool noRollback;
        bool commit;
        bool kept;
    } cases[] = {
        // an uncommitted action removes its file
        {false, false, false},
        // -noRollback leaves it, and writes no rollback line
        {true, false, true},
        // a committed action leaves it
        {false, true, true},
    };
    for (const Case& c : cases) {
        std::string path = Scratch("uninst.exe");
        DeleteFileA(path.c_str());
        g_settings = InstallSettings();
        InstallationJournal::StartUninstallParams(std::string());
        g_settings.noRollback = c.noRollback;
        StdoutCapture out;
        {
            FileAction action(ResourceId, path);
            EXPECT_EQ(action.Path(), path);
            EXPECT_EQ(ReadWholeFile(path), Content);
            if (c.commit)
                action.Commit();
        }
        Lines expected{Installing(path)};
        if (!c.kept)
            expected.push_back(Rollback(path));
        EXPECT_EQ(out.Lines(), expected);
        EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delFile=" + path + "\"");
        EXPECT_EQ(Exists(path), c.kept) << "noRollback " << c.noRollback << " commit " << c.commit;
    }
}

TEST_F(FileActionInCopy, ExistingTargetAbortsWithoutForce)
{
    std::string path = Scratch("uninst.exe");
    WriteWholeFile(path, "old");
    StdoutCapture out;
    long code = ExitCodeOf([&] { FileAction action(ResourceId, path); });
    EXPECT_EQ(code, 104);
    EXPECT_EQ(out.Lines(), Lines{"Target file '" + path + "' already exists, aborting"});
    EXPECT_EQ(ReadWholeFile(path), "old");
    // Appended before the question, discarded with the failed run.
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delFile=" + path + "\"");
}

TEST_F(FileActionInCopy, ExistingTargetWithForceIsOverwrittenAndSurvivesRollback)
{
    g_settings.force = true;
    std::string path = Scratch("uninst.exe");
    WriteWholeFile(path, "old");
    StdoutCapture out;
    {
        FileAction action(ResourceId, path);
        EXPECT_TRUE(action.IsCommitted());
    }
    EXPECT_EQ(out.Lines(), (Lines{"Warning: '" + path + "' already exists, will be overwritten", Installing(path)}));
    EXPECT_EQ(ReadWholeFile(path), Content);
}

TEST_F(FileActionInCopy, WriteFailureRemovesOnlyTheFileTheActionBegan)
{
    const std::string path = Scratch("uninst.exe");
    const std::string overwriting = "Warning: '" + path + "' already exists, will be overwritten";
    struct Case {
        const char* name;
        WORD resourceId;
        std::string path;
        bool existed;
        bool noRollback;
        Lines lines;
        bool kept;
    } cases[] = {
        // the target cannot even be opened: nothing to remove
        {"missing directory", ResourceId, Scratch("missing\\uninst.exe"), false, false,
         {Installing(Scratch("missing\\uninst.exe"))}, false},
        // the data fails its checksum after the file was written: removed
        // like any rolled-back file
        {"damaged resource", DamagedResourceId, path, false, false, {Installing(path), Rollback(path)}, false},
        // -noRollback: the half-written file stays, and no rollback line
        {"damaged resource, -noRollback", DamagedResourceId, path, false, true, {Installing(path)}, true},
        // a file that was there before and was forced over is not the
        // action's to delete: it stays, as far as it was overwritten
        {"damaged resource over an existing file", DamagedResourceId, path, true, false,
         {overwriting, Installing(path)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(path.c_str());
        if (c.existed)
            WriteWholeFile(c.path, "old");
        g_settings.force = c.existed;
        g_settings.noRollback = c.noRollback;
        StdoutCapture out;
        bool threw = false;
        try {
            FileAction action(c.resourceId, c.path);
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        EXPECT_EQ(out.Lines(), c.lines);
        EXPECT_EQ(Exists(c.path), c.kept);
    }
}

}  // namespace
