// The installer window as the administrator meets it: what it shows for the
// installed sites it is given, how the choices and the location follow each
// other, the agreement gating Install, the layout when resized, and what it
// hands back.
#include "tests/support/BoxAnswerer.h"
#include "tests/unit/ui/WindowDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>

namespace {

enum Id {
    Location = 1001, Eula = 1005, Accept = 1006, PackageLink = 1008, RunPanel = 1012, SiteList = 1014,
    ReplaceSite = 1015, NewSite = 1016, NewDefault = 1017, NewNamed = 1018, SiteName = 1019,
};

const std::string ProgramFiles = "C:\\Program Files\\Tessaro Ostrane";
const InstalledSite DefaultSite{"Ostrane", "D:\\Srv\\Tessaro Ostrane", "4.10"};
const InstalledSite LabSite{"Ostrane-Lab", "D:\\Srv\\Ostrane-Lab", "4.26"};
const InstalledSite TestSite{"Ostrane-Test", "E:\\Test\\Ostrane-Test", "4.3"};

struct OwnedSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwned(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<OwnedSearch*>(param);
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}

// The visible windows that `owner` owns (the package window).
std::vector<HWND> OwnedWindows(HWND owner)
{
    OwnedSearch search{owner, {}};
    EnumWindows(CollectOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class InstallerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    }
};

// What the choices show, in one line per control, so a table can compare.
struct Choices {
    bool replace, replaceEnabled, newSite, newDefault, newDefaultEnabled, newNamed;
    bool operator==(const Choices& o) const
    {
        return replace == o.replace && replaceEnabled == o.replaceEnabled && newSite == o.newSite &&
               newDefault == o.newDefault && newDefaultEnabled == o.newDefaultEnabled && newNamed == o.newNamed;
    }
};
std::ostream& operator<<(std::ostream& out, const Choices& c)
{
    return out << "{A " << c.replace << (c.replaceEnabled ? "" : " disabled") << ", B " << c.newSite << ", B1 "
               << c.newDefault << (c.newDefaultEnabled ? "" : " disabled") << ", B2 " << c.newNamed << "}";
}

Choices ChoicesOf(const WindowDriver& w)
{
    return {w.Checked(ReplaceSite), w.Enabled(ReplaceSite), w.Checked(NewSite),
            w.Checked(NewDefault),  w.Enabled(NewDefault),  w.Checked(NewNamed)};
}

TEST_F(InstallerWindowTest, OpensInTheStateTheInstalledSitesGive)
{
    const struct {
        const char* what;
        std::vector<InstalledSite> sites;
        std::string location;  // the driver's preset
        Choices choices;
        std::vector<int> highlighted;
        const char* caption;
    } cases[] = {
        {"no site: a new default site", {}, ProgramFiles, {false, false, true, true, true, false}, {}, "Install"},
        // Row 0 designated; no sub-choice shown under choice A.
        {"named sites only", {LabSite, TestSite}, LabSite.installDir, {true, true, false, false, true, false}, {0},
         "Replace"},
        // 4.10 is lexically smaller than 4.26; B1 cannot be chosen beside it.
        {"default site", {DefaultSite}, DefaultSite.installDir, {true, true, false, false, false, true}, {0},
         "Upgrade"},
        {"both, the default listed second", {TestSite, DefaultSite}, DefaultSite.installDir,
         {true, true, false, false, false, true}, {1}, "Upgrade"},
        // 4.3 compares greater than 4.26 byte by byte.
        {"a site of version 4.3", {TestSite}, TestSite.installDir, {true, true, false, false, true, false}, {0},
         "Replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowDriver w(c.sites, c.location);

        EXPECT_EQ(w.Location(), c.location);
        EXPECT_EQ(w.installDir, c.location);
        EXPECT_EQ(ChoicesOf(w), c.choices);
        EXPECT_EQ(w.HighlightedRows(), c.highlighted);
        EXPECT_EQ(w.ControlSelectionCount(), 0);
        EXPECT_EQ(w.Caption(), c.caption);
        EXPECT_EQ(w.Visible(SiteList), !c.sites.empty());
        EXPECT_EQ(w.SiteRows(), static_cast<int>(c.sites.size()));
        for (size_t row = 0; row < c.sites.size(); ++row) {
            EXPECT_EQ(w.SiteCell(static_cast<int>(row), 0), c.sites[row].name);
            EXPECT_EQ(w.SiteCell(static_cast<int>(row), 1), c.sites[row].version);
        }
        // The default choice of a machine with a default site is off the
        // tab order as well. (Elsewhere the buttons move the tab stop to the
        // checked radio button themselves.)
        if (!c.choices.newDefaultEnabled) {
            EXPECT_EQ(GetWindowLongA(w.Item(NewDefault), GWL_STYLE) & (WS_TABSTOP | WS_GROUP), 0);
        }
        // The agreement is there to be read first.
        EXPECT_EQ(w.Focus(), w.Item(Eula));
        EXPECT_GT(GetWindowTextLengthA(w.Item(Eula)), 1000);

        // Nothing can be installed before the agreement is accepted.
        EXPECT_FALSE(w.Enabled(IDOK));
        EXPECT_TRUE(w.Bold(Accept));
        w.Click(Accept);
        EXPECT_TRUE(w.acceptEULA);
        EXPECT_TRUE(w.Enabled(IDOK));
        EXPECT_TRUE(w.Bold(IDOK));
        EXPECT_FALSE(w.Bold(Accept));
        w.Click(Accept);
        EXPECT_FALSE(w.acceptEULA);
        EXPECT_FALSE(w.Enabled(IDOK));
        EXPECT_FALSE(w.Bold(IDOK));
        EXPECT_TRUE(w.Bold(Accept));
    }
}

TEST_F(InstallerWindowTest, TitleAndCheckBoxesFollowTheDriver)
{
    WindowDriver w({}, ProgramFiles);
    char title[128] = {};
    GetWindowTextA(w.Window(), title, sizeof title);
    EXPECT_STREQ(title, "Tessaro Ostrane 4.26 Installer");
    EXPECT_FALSE(w.Checked(Accept));
    EXPECT_TRUE(w.Checked(RunPanel));
}

TEST_F(InstallerWindowTest, NewSiteChoicesRewriteTheLocation)
{
    WindowDriver w({}, ProgramFiles);
    w.Click(Accept);

    w.Click(NewNamed);
    EXPECT_EQ(w.Location(), "C:\\Program Files\\Ostrane-");
    EXPECT_FALSE(w.Enabled(IDOK));  // no name yet
    w.TypeKeys(SiteName, "Lab");
    EXPECT_EQ(w.Location(), "C:\\Program Files\\Ostrane-Lab");
    EXPECT_EQ(w.installDir, "C:\\Program Files\\Ostrane-Lab");
    EXPECT_TRUE(w.Enabled(IDOK));
    EXPECT_EQ(w.Caption(), "Install");

    w.Click(NewDefault);
    EXPECT_EQ(w.Location(), ProgramFiles);
    EXPECT_TRUE(w.Checked(NewSite));
    EXPECT_TRUE(w.Enabled(IDOK));

    // A folder of the user's own serves the default site as it is and is
    // the parent of a named one.
    w.TypeOver(Location, "D:\\Servers");
    EXPECT_TRUE(w.Checked(NewDefault));
    w.Click(NewNamed);
    EXPECT_EQ(w.Location(), "D:\\Servers\\Ostrane-Lab");
    EXPECT_EQ(w.Text(SiteName), "Lab");
}

TEST_F(InstallerWindowTest, ChoosingAnInstalledSiteWritesItsDirectory)
{
    WindowDriver w({LabSite, TestSite}, LabSite.installDir);
    w.Click(Accept);

    // Choice B without a sub-choice designates nothing that can be installed.
    w.Click(NewSite);
    EXPECT_EQ(w.Caption(), "Install");
    EXPECT_FALSE(w.Enabled(IDOK));

    w.Click(NewDefault);
    EXPECT_EQ(w.Location(), "D:\\Srv\\Tessaro Ostrane");
    EXPECT_TRUE(w.HighlightedRows().empty());
    EXPECT_TRUE(w.Enabled(IDOK));

    // Back to A: no site matches the location, so row 0 is taken.
    w.Click(ReplaceSite);
    EXPECT_EQ(w.Location(), LabSite.installDir);
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{0});
    EXPECT_FALSE(w.Checked(NewDefault));
    EXPECT_TRUE(w.Enabled(IDOK));

    // A row clicked in the list: its site's directory, its version's caption.
    ListView_SetItemState(w.Item(SiteList), 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(w.Location(), TestSite.installDir);
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{1});
    EXPECT_EQ(w.ControlSelectionCount(), 0);
    EXPECT_EQ(w.Caption(), "Replace");
    EXPECT_TRUE(w.Checked(ReplaceSite));
}

TEST_F(InstallerWindowTest, TypedLocationSelectsTheChoiceItDesignates)
{
    const struct {
        const char* what;
        std::vector<InstalledSite> sites;
        std::string typed;
        Choices choices;
        std::vector<int> highlighted;
        const char* name;  // the name box afterwards; nullptr: not looked at
        bool installEnabled;
        bool accepted = true;  // the agreement
    } cases[] = {
        {"an installed site's directory", {DefaultSite, LabSite}, "d:\\srv\\ostrane-lab",
         {true, true, false, false, false, true}, {1}, nullptr, true},
        // The name alone designates the site, wherever the folder is.
        {"an installed site's name elsewhere", {LabSite}, "F:\\Ostrane-Lab", {true, true, false, false, true, false},
         {0}, nullptr, true},
        {"a new named site", {LabSite}, "F:\\Sites\\Ostrane-New\\", {false, true, true, false, true, true}, {}, "New",
         true},
        {"the named-site prefix alone", {}, "F:\\Ostrane-", {false, false, true, false, true, true}, {}, "", false},
        // Windows drops trailing dots and blanks: the run would replace Lab.
        {"an installed site's name with a trailing dot", {LabSite}, "F:\\Ostrane-Lab.",
         {true, true, false, false, true, false}, {0}, nullptr, true},
        {"the named-site prefix and a blank", {}, "F:\\Ostrane- ", {false, false, true, false, true, true}, {}, nullptr,
         false},
        {"any folder with a default site installed", {LabSite, DefaultSite}, "C:\\Tools",
         {true, true, false, false, false, true}, {1}, nullptr, true},
        // Falling back to the default site must not get past the agreement.
        {"any folder with a default site installed, agreement not accepted", {LabSite, DefaultSite}, "C:\\Tools",
         {true, true, false, false, false, true}, {1}, nullptr, false, false},
        {"any folder without one", {LabSite}, "C:\\Tools", {false, true, true, true, true, false}, {}, nullptr,
         true},
        {"no backslash: the default site", {LabSite}, "Tools", {false, true, true, true, true, false}, {}, nullptr,
         true},
        {"empty: the default site", {}, "", {false, false, true, true, true, false}, {}, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowDriver w(c.sites, c.sites.empty() ? ProgramFiles : c.sites[0].installDir);
        if (c.accepted)
            w.Click(Accept);

        w.TypeOver(Location, c.typed);

        EXPECT_EQ(w.installDir, c.typed);
        EXPECT_EQ(ChoicesOf(w), c.choices);
        EXPECT_EQ(w.HighlightedRows(), c.highlighted);
        if (c.name) {
            EXPECT_EQ(w.Text(SiteName), c.name);
        }
        EXPECT_EQ(w.Enabled(IDOK), c.installEnabled);
    }
}

TEST_F(InstallerWindowTest, ANewSiteNamedLikeAnInstalledOneCannotBeInstalled)
{
    WindowDriver w({DefaultSite, LabSite}, DefaultSite.installDir);
    w.Click(Accept);
    w.Click(NewNamed);
    EXPECT_TRUE(w.Checked(NewSite));
    EXPECT_EQ(w.Location(), "D:\\Srv\\Ostrane-");

    w.TypeKeys(SiteName, "La");
    EXPECT_TRUE(w.Enabled(IDOK));
    w.TypeKeys(SiteName, "b");
    EXPECT_EQ(w.Location(), LabSite.installDir);
    EXPECT_TRUE(w.Checked(NewSite));
    EXPECT_FALSE(w.Enabled(IDOK));  // replacing goes through choice A
}

TEST_F(InstallerWindowTest, InstallHandsBackTheChoicesAndCancelOrCloseNothing)
{
    {
        WindowDriver w({}, ProgramFiles);
        w.Click(Accept);
        w.Click(RunPanel);
        // On a drive that exists: the window refuses a location on one that does not.
        w.TypeOver(Location, "C:\\Srv\\Ostrane-Lab");
        w.Click(IDOK);
        EXPECT_EQ(w.WaitForEnd(), 1);
        EXPECT_TRUE(w.acceptEULA);
        EXPECT_EQ(w.installDir, "C:\\Srv\\Ostrane-Lab");
        EXPECT_FALSE(w.runControlPanel);
    }
    {
        // Enter while Install is disabled does nothing.
        WindowDriver w({}, ProgramFiles);
        SendMessageA(w.Window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindow(w.Window()));
        w.Click(IDCANCEL);
        EXPECT_EQ(w.WaitForEnd(), 2);
        EXPECT_TRUE(w.runControlPanel);
    }
    {
        WindowDriver w({}, ProgramFiles);
        PostMessageA(w.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(w.WaitForEnd(), 2);
    }
}

TEST_F(InstallerWindowTest, ResizingKeepsRowsAtTheBottomAndTheButtonsCentred)
{
    WindowDriver w({LabSite, TestSite}, LabSite.installDir);
    HWND dialog = w.Window();
    RECT frame;
    GetWindowRect(dialog, &frame);
    RECT eulaBefore = ChildRect(w.Item(Eula));
    RECT locationBefore = ChildRect(w.Item(Location));
    RECT replaceBefore = ChildRect(w.Item(ReplaceSite));

    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 200, frame.bottom - frame.top + 120,
                 SWP_NOMOVE | SWP_NOZORDER);

    RECT client;
    GetClientRect(dialog, &client);
    RECT eula = ChildRect(w.Item(Eula));
    RECT location = ChildRect(w.Item(Location));
    RECT replace = ChildRect(w.Item(ReplaceSite));
    RECT install = ChildRect(w.Item(IDOK));
    RECT cancel = ChildRect(w.Item(IDCANCEL));
    EXPECT_EQ(eula.right - eula.left, eulaBefore.right - eulaBefore.left + 200);
    EXPECT_EQ(eula.bottom - eula.top, eulaBefore.bottom - eulaBefore.top + 120);
    EXPECT_EQ(location.right, client.right - DialogUnitsX(dialog, 7));
    EXPECT_EQ(location.left, locationBefore.left);
    EXPECT_EQ(location.top, locationBefore.top + 120);
    EXPECT_EQ(replace.top, replaceBefore.top + 120);
    EXPECT_EQ(replace.right - replace.left, replaceBefore.right - replaceBefore.left);
    EXPECT_EQ(install.right, client.right / 2 - DialogUnitsX(dialog, 3));
    EXPECT_EQ(cancel.left, client.right / 2 + DialogUnitsX(dialog, 2));
    EXPECT_EQ(install.bottom, client.bottom - DialogUnitsY(dialog, 7));

    // Smaller than 240 x 240 dialog units of client area plus the frame it
    // cannot get.
    SetWindowPos(dialog, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(dialog, &frame);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    EXPECT_EQ(frame.right - frame.left, DialogUnitsX(dialog, 240) + 2 * metrics.iBorderWidth + 6);
    EXPECT_EQ(frame.bottom - frame.top,
              DialogUnitsY(dialog, 240) + metrics.iCaptionHeight + 2 * metrics.iBorderWidth + 7);
}

TEST_F(InstallerWindowTest, ThePackageLinkOpensOneWindowAtATime)
{
    WindowDriver w({}, ProgramFiles);
    auto packageWindows = [&] { return OwnedWindows(w.Window()); };
    // The link sends what a button click sends.
    SendMessageA(w.Item(PackageLink), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(w.Window(), WM_COMMAND, MAKEWPARAM(PackageLink, 0), reinterpret_cast<LPARAM>(w.Item(PackageLink)));
    std::vector<HWND> open = packageWindows();
    ASSERT_EQ(open.size(), 1u);
    char title[128] = {};
    GetWindowTextA(open[0], title, sizeof title);
    EXPECT_STREQ(title, "Tessaro Ostrane 4.26 Package Contents");

    SendMessageA(open[0], WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(open[0]));
    SendMessageA(w.Item(PackageLink), WM_KEYDOWN, VK_SPACE, 0);
    std::vector<HWND> reopened = packageWindows();
    ASSERT_EQ(reopened.size(), 1u);
}

POINT Centre(HWND window)
{
    RECT frame = {};
    GetWindowRect(window, &frame);
    return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

TEST_F(InstallerWindowTest, EnterOnTheFocusedLinkOpensThePackageWindowCentredOnTheInstallerWindow)
{
    WindowDriver w({}, ProgramFiles);
    // The pointer far from the installer window, where the package window
    // would otherwise open.
    SetCursorPos(2, 2);
    SendMessageA(w.Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w.Item(PackageLink)), TRUE);
    ASSERT_EQ(w.Focus(), w.Item(PackageLink));
    // Posted, as a key arrives: the dialog's own loop decides who gets Enter.
    PostMessageA(w.Item(PackageLink), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    std::vector<HWND> open;
    for (int i = 0; i < 100 && open.empty(); ++i, Sleep(20))
        open = OwnedWindows(w.Window());
    ASSERT_EQ(open.size(), 1u);
    const POINT installer = Centre(w.Window());
    const POINT package = Centre(open[0]);
    EXPECT_LE(std::abs(package.x - installer.x), 1) << package.x << " " << installer.x;
    EXPECT_LE(std::abs(package.y - installer.y), 1) << package.y << " " << installer.y;
}

}  // namespace
