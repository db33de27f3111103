// Which locations the installer window refuses when Install is pressed, and
// with which box: the run's caption, and its text naming the directory the
// run would have failed on.
#include "shared/LocationCheck.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

constexpr char RootText[] =
    "The specified target path is the root of a drive or of a network share, or a device.";
constexpr char NotAbsoluteText[] = "The specified target path is not absolute: it must start with a drive, such as "
                                   "C:\\, or with \\\\ and a network share.";

// A drive letter this machine does not have; none when all are taken.
std::string MissingDrive()
{
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR)
            return std::string(1, letter) + ":";
    }
    return "";
}

TEST(LocationCheck, RefusesWhatTheRunWouldRefuseWithTheRunsBox)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string existing = std::string(temp).substr(0, std::string(temp).size() - 1);
    const std::string missingDrive = MissingDrive();
    const struct {
        std::string typed;
        const char* caption;    // nullptr: accepted
        std::string textStart;  // the text up to the reason
        std::string reason;     // the end of the text
    } cases[] = {
        {"C:\\", "Invalid Target Directory", "Unable to create target directory 'C:\\': ", RootText},
        {"C:/Windows/..", "Invalid Target Directory", "Unable to create target directory 'C:\\': ", RootText},
        {"\\\\srv\\share\\", "Invalid Target Directory", "Unable to create target directory '\\\\srv\\share\\': ",
         RootText},
        {"C:\\con", "Invalid Target Directory", "Unable to create target directory '\\\\.\\con': ", RootText},
        // The directory the run would create first is named.
        {existing + "\\a?b\\Ostrane", "Directory Creation Failed",
         "Unable to create target directory '" + existing + "\\a?b': Windows error 123: ", ""},
        {existing + "\\x|y", "Directory Creation Failed",
         "Unable to create target directory '" + existing + "\\x|y': Windows error 123: ", ""},
        {"", "Directory Creation Failed", "Unable to create target directory '': Windows error 3: ", ""},
        // Not absolute, named as typed: the window refuses what the command line refuses.
        {"Srv\\Ostrane", "Invalid Target Directory", "Unable to create target directory 'Srv\\Ostrane': ",
         NotAbsoluteText},
        {" " + existing + "\\Ostrane", "Invalid Target Directory",
         "Unable to create target directory ' " + existing + "\\Ostrane': ", NotAbsoluteText},
        {"\\srv\\Ostrane", "Invalid Target Directory", "Unable to create target directory '\\srv\\Ostrane': ",
         NotAbsoluteText},
        {existing + "\\" + std::string(260, 'w'), "Invalid Target Directory",
         "Unable to create target directory '" + existing + "\\" + std::string(260, 'w') + "': ",
         " characters that Windows accepts there."},
        // Accepted: missing folders are the run's to create.
        {existing + "\\Not Yet\\Ostrane", nullptr, "", ""},
        {"\\\\?\\" + existing + "\\Ostrane", nullptr, "", ""},
        {"\\\\srv\\share\\Ostrane", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::optional<LocationRefusal> refusal = RefuseLocation(c.typed);
        if (!c.caption) {
            EXPECT_FALSE(refusal) << refusal->text;
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_STREQ(refusal->caption, c.caption);
        EXPECT_EQ(refusal->text.find(c.textStart), 0u) << refusal->text;
        EXPECT_EQ(refusal->text.substr(refusal->text.size() - c.reason.size()), c.reason) << refusal->text;
    }
    if (missingDrive.empty())
        GTEST_SKIP() << "every drive letter from Q to Y exists";
    std::optional<LocationRefusal> refusal = RefuseLocation(missingDrive + "\\Servers\\Ostrane");
    ASSERT_TRUE(refusal);
    EXPECT_STREQ(refusal->caption, "Directory Creation Failed");
    EXPECT_EQ(refusal->text.find("Unable to create target directory '" + missingDrive + "\\Servers': Windows error 3: "),
              0u)
        << refusal->text;
}

}  // namespace
