// The files of a site set aside in a holding folder and put back: a site
// with folders inside folders comes back whole, each folder made before what
// it holds, and nothing the removal queued for the restart stays queued; the
// holding folder takes the first free of its eleven names.
#include "shared/KeptFiles.h"

#include "ZeDezOva/Exceptions.h"
#include "shared/PreviousSite.h"
#include "tests/support/HoldingFolders.h"
#include "tests/support/PendingDeletions.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kSite[] = "Ostrane-KeptUnit";
const char kRoot[] = "C:\\OstraneKeptUnit";
const std::string kDir = "C:\\OstraneKeptUnit\\Ostrane-KeptUnit";

class KeptFilesTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        RemoveTree(kRoot);
        RemoveHoldingFolders(kSite);
    }

    PendingDeletionsGuard m_pending;
};

TEST_F(KeptFilesTest, NestedSiteComesBackWholeParentsFirstAndNothingStaysQueued)
{
    // The directories as the uninstall parameters name them: what a folder
    // holds before the folder, so that the removal can empty each.
    const std::vector<std::string> directories = {kDir + "\\conf\\keys", kDir + "\\conf", kDir};
    const std::vector<std::string> files = {kDir + "\\Ostrane.exe", kDir + "\\conf\\main.cfg",
                                            kDir + "\\conf\\keys\\host.key"};
    const struct {
        const char* what;
        bool directoriesRemoved;  // else still there, queued for the restart
    } cases[] = {
        // every folder gone: each must be made again before what it holds
        {"directories removed", true},
        // held by something the site's server wrote: queued, and the
        // restart would take the restored site away again
        {"directories queued for the restart", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        ASSERT_TRUE(CreateDirectoryA(kRoot, nullptr));
        for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory)
            ASSERT_TRUE(CreateDirectoryA(directory->c_str(), nullptr));
        for (const std::string& file : files)
            WriteWholeFile(file, "bytes of " + file);
        KeptFiles kept(KeptFiles::FreeHoldingFolder(HoldingFolderFor(kDir)));
        for (const std::string& file : files)
            kept.KeepFile(file);
        for (const std::string& directory : directories)
            kept.KeepDirectory(directory);
        // The removal.
        for (const std::string& file : files)
            ASSERT_TRUE(DeleteFileA(file.c_str())) << file;
        for (const std::string& directory : directories) {
            if (c.directoriesRemoved) {
                ASSERT_TRUE(RemoveDirectoryA(directory.c_str())) << directory;
            } else {
                ASSERT_TRUE(MoveFileExA(directory.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) << directory;
                ASSERT_TRUE(PendingDeletionsGuard::HasDeletionOf(directory));
            }
        }

        StdoutCapture out;
        kept.Restore();
        const std::vector<std::string> lines = out.Lines();

        std::vector<std::string> expected;
        if (c.directoriesRemoved)
            for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory)
                expected.push_back("Rollback: restoring directory " + *directory);
        for (const std::string& file : files)
            expected.push_back("Rollback: restoring file " + file);
        EXPECT_EQ(expected, lines);
        for (const std::string& file : files)
            EXPECT_EQ("bytes of " + file, ReadWholeFile(file)) << file;
        for (const std::string& directory : directories)
            EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(directory)) << directory;
        EXPECT_FALSE(DirectoryExists(kept.HoldingFolder())) << kept.HoldingFolder();
    }
}

TEST_F(KeptFilesTest, HoldingFolderIsTheFirstOfItsNamesThatIsFree)
{
    const std::vector<std::string> names = HoldingFolderNames(kSite);
    const struct {
        size_t taken;  // the first `taken` names exist
        const char* expected;
    } cases[] = {
        {0, "C:\\~Ostrane-KeptUnit.kept"},
        {1, "C:\\~Ostrane-KeptUnit.kept.2"},
        // the last name there is
        {9, "C:\\~Ostrane-KeptUnit.kept.10"},
        {10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        RemoveHoldingFolders(kSite);
        for (size_t n = 0; n < c.taken; ++n)
            WriteWholeFile(names[n], "taken");
        if (c.expected) {
            EXPECT_EQ(c.expected, KeptFiles::FreeHoldingFolder(names[0]));
        } else {
            EXPECT_THROW(KeptFiles::FreeHoldingFolder(names[0]), AException);
        }
    }
}

}  // namespace
