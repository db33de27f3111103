// The control panel and the settings tool: the icon the file association
// names, and what each window shows for the command line it was given.
#include "tests/e2e/package/PackageFixture.h"

#include "tests/support/BoxAnswerer.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <shellapi.h>

using namespace PackageTest;

namespace {

TEST(SettingsToolIcons, IconIndexThreeOfTheAssociationResolves)
{
    std::string tool = StagedFile("ostrstgs.exe");

    EXPECT_GE(ExtractIconExA(tool.c_str(), -1, nullptr, nullptr, 0), 4u);
    HICON large = nullptr;
    ASSERT_EQ(1u, ExtractIconExA(tool.c_str(), 3, &large, nullptr, 1));
    EXPECT_NE(nullptr, large);
    DestroyIcon(large);
}

class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
        m_dir = FreshDirectory("window programs");
        CopyStaged({"ostrctrl.exe", "ostrstgs.exe"}, m_dir);
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            RemoveTree(m_dir);
    }

    // The text of the child window with the given id, once the program's main
    // window has appeared; then closes the program and expects exit code 0.
    std::string ShownText(const std::string& commandLine, const char* windowClass, int childId,
                          std::string* title = nullptr)
    {
        StartedProgram program(commandLine);
        HWND window = WaitForWindow(program.ProcessId(), windowClass, nullptr, 20000);
        EXPECT_NE(nullptr, window) << commandLine;
        if (!window)
            return "";
        if (title)
            *title = WindowText(window);
        std::string text = WindowText(GetDlgItem(window, childId));
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, program.WaitForExit(20000)) << commandLine;
        return text;
    }

    std::string m_dir;
};

TEST_F(WindowProgram, ControlPanelGreetsTheFirstStartOnly)
{
    std::string panel = Quoted(m_dir + "\\ostrctrl.exe");

    std::string first = ShownText(panel + " -FirstTime", "OstraneControlPanel", 100);
    std::string later = ShownText(panel, "OstraneControlPanel", 100);

    EXPECT_NE(std::string::npos, first.find("-FirstTime")) << first;
    EXPECT_NE(std::string::npos, first.find("Installation: " + m_dir)) << first;
    EXPECT_EQ(std::string::npos, later.find("-FirstTime")) << later;
}

TEST_F(WindowProgram, SettingsToolShowsTheFileItWasGiven)
{
    std::string settings = m_dir + "\\lab settings.osf";
    WriteBytes(settings, "[Server]\nPort=2222\n");
    std::string tool = Quoted(m_dir + "\\ostrstgs.exe");
    std::string title;

    // The association's verb: the tool, then "%1" in double quotes.
    std::string shown = ShownText(tool + " " + Quoted(settings), "OstraneSettingsTool", 100, &title);

    EXPECT_EQ("[Server]\r\nPort=2222\r\n", shown);
    EXPECT_EQ("Tessaro Ostrane Settings - " + settings, title);
}

TEST_F(WindowProgram, SettingsToolReportsAFileItCannotOpen)
{
    std::string missing = m_dir + "\\missing.osf";

    std::string shown = ShownText(Quoted(m_dir + "\\ostrstgs.exe") + " " + Quoted(missing), "OstraneSettingsTool", 100);

    EXPECT_EQ(0u, shown.find("The settings file cannot be opened.\r\nCreateFileW() failed: Windows error 2")) << shown;
}

}  // namespace
