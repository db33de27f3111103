// The window framework the installer's windows are made of: behaviours on the
// subclass chain, anchored layouts, placement, in-memory templates and links.
#include "tests/support/BoxAnswerer.h"
#include "ui/AnchorLayout.h"
#include "ui/CenterWindow.h"
#include "ui/DialogTemplateBuilder.h"
#include "ui/LinkLabel.h"
#include "ui/WindowBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Numbers from WM_APP on are left to applications, so no system control gives this one a meaning.
constexpr UINT ProbeMessage = WM_APP + 7;

// Records, in a shared journal, the order in which behaviours see the probe.
class Recorder : public WindowBehavior {
public:
    // The journal is held by reference and has to outlive the window the recorder is attached to.
    Recorder(int number, std::vector<int>& journal) : m_number(number), m_journal(journal) {}
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ProbeMessage)
            m_journal.push_back(m_number);
        // Without passing the message on, the behaviours attached earlier would never see the
        // probe.
        return CallPrevious(window, message, wParam, lParam);
    }

private:
    int m_number;
    std::vector<int>& m_journal;
};

// FALSE leaves each message to the default handling of the dialog manager.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
    }
};

// The size is given in dialog units, not pixels, so the font set here also decides how large the
// dialog becomes.
HWND MakeDialog(int cx, int cy)
{
    DialogTemplateBuilder builder(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 0, 0, 0, 0, cx, cy);
    builder.SetFont(8, L"MS Shell Dlg");
    return CreateDialogIndirectParamA(nullptr, builder.Template(), nullptr, PlainDialogProc, 0);
}

TEST_F(WindowTest, TenBehavioursFitOnAWindowAndTheEleventhIsRefused)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::vector<int> journal;
    // Weak pointers watch the behaviours without keeping them alive.
    std::vector<std::weak_ptr<WindowBehavior>> attached;
    for (int i = 0; i < 10; ++i) {
        auto behaviour = std::make_shared<Recorder>(i, journal);
        attached.push_back(behaviour);
        ASSERT_TRUE(AttachBehavior(window, behaviour)) << i;
    }
    auto eleventh = std::make_shared<Recorder>(10, journal);
    // The only owning pointer is moved into the call below, so this one expires only if a refused
    // behaviour is let go at once.
    std::weak_ptr<WindowBehavior> refused = eleventh;
    // Clears any older error, so that the code checked below comes from the refused attach.
    SetLastError(0);
    EXPECT_FALSE(AttachBehavior(window, std::move(eleventh)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUT_OF_STRUCTURES));
    EXPECT_TRUE(refused.expired());

    // The one attached last sees a message first; all ten still work.
    SendMessageA(window, ProbeMessage, 0, 0);
    EXPECT_EQ(journal, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

    // They die with the window.
    DestroyWindow(window);
    for (const auto& behaviour : attached)
        EXPECT_TRUE(behaviour.expired());
}

TEST(DialogTemplateBuilder, HeaderTitleAndFontAreLaidOutAsTheDialogFunctionsRead)
{
    DialogTemplateBuilder builder(WS_POPUP | DS_SETFONT, WS_EX_TOOLWINDOW, 0, 3, 4, 190, 180);
    const std::vector<BYTE> created = builder.Bytes();
    // The DLGTEMPLATE header takes 18 bytes, followed by three empty 16-bit fields for menu, class
    // and title: 18 + 6 = 24.
    ASSERT_EQ(created.size(), 24u);
    const DLGTEMPLATE* header = builder.Template();
    // DS_SETFONT tells the dialog functions that font data follow the title. It is held back until
    // SetFont supplies them, or they would read past the end.
    EXPECT_EQ(header->style, static_cast<DWORD>(WS_POPUP));  // no font yet
    EXPECT_EQ(header->dwExtendedStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(header->x, 3);
    EXPECT_EQ(header->cy, 180);
    EXPECT_EQ(std::vector<BYTE>(created.begin() + 18, created.end()), std::vector<BYTE>(6, 0));

    // Title and font are each set twice with different lengths, so that the second call has to
    // replace the first and not add to it.
    builder.SetTitle(L"Ab");
    builder.SetFont(9, L"X");
    builder.SetTitle(L"Abc");  // the font after the title moves with it
    builder.SetFont(8, L"MS");
    // After the four zero bytes come the title "Abc" with its zero (8 bytes), the point size 8 (2
    // bytes) and the font name "MS" with its zero (6 bytes), with nothing left of "Ab" or "X".
    const std::vector<BYTE> expected = {0, 0, 0, 0,  // menu, class
                                        'A', 0, 'b', 0, 'c', 0, 0, 0, 8, 0, 'M', 0, 'S', 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(builder.Bytes().begin() + 18, builder.Bytes().end()), expected);
    EXPECT_EQ(builder.Template()->style, static_cast<DWORD>(WS_POPUP | DS_SETFONT));
}

TEST_F(WindowTest, ATemplateMakesADialogWithItsTitle)
{
    DialogTemplateBuilder builder(WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 50);
    builder.SetTitle(L"Built in memory");
    builder.SetFont(8, L"MS Shell Dlg");
    HWND dialog = CreateDialogIndirectParamA(nullptr, builder.Template(), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    char title[64] = {};
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Built in memory");
    // The template counts in dialog units, so they are converted with the dialog's own font before
    // they are compared with pixels.
    RECT units = {0, 0, 100, 50};
    MapDialogRect(dialog, &units);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, units.right);
    DestroyWindow(dialog);
}

TEST(CenterWindow, PlacementStaysInsideTheWorkArea)
{
    const RECT workArea = {100, 50, 1100, 850};  // a taskbar at the left and top
    const struct {
        const char* what;
        SIZE size;
        // The point is the wanted centre: 600 - 200 / 2 = 500 and 450 - 100 / 2 = 400. Near the
        // lower right, 990 and 790 are pulled back to 1100 - 200 = 900 and 850 - 100 = 750. A
        // window larger than the area can't fit both ways, and its left and top edges win.
        POINT point;
        POINT corner;
    } cases[] = {
        {"centred on the free area", {200, 100}, {600, 450}, {500, 400}},
        {"near the top left edge", {200, 100}, {120, 60}, {100, 50}},
        {"near the bottom right edge", {200, 100}, {1090, 840}, {900, 750}},
        {"larger than the work area", {1500, 1000}, {600, 450}, {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        POINT corner = CenteredPosition(workArea, c.size, c.point);
        EXPECT_EQ(corner.x, c.corner.x);
        EXPECT_EQ(corner.y, c.corner.y);
    }
}

TEST_F(WindowTest, AnchoredControlsFollowTheEdgesTheyArePinnedTo)
{
    HWND dialog = MakeDialog(200, 100);
    ASSERT_NE(dialog, nullptr);
    // Positions and sizes of the children are in pixels, while the distances in the rules below
    // are in dialog units.
    auto child = [&](int id, int x, int y, int cx, int cy) {
        return CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, x, y, cx, cy, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    HWND stretched = child(1, 5, 5, 50, 20);
    HWND bottom = child(2, 60, 60, 30, 20);
    HWND untouched = child(3, 70, 5, 30, 20);
    auto layout = std::make_shared<AnchorLayout>(dialog);
    const int F = AnchorLayout::Free;
    // The distances go left, top, right, bottom. Pinned at the left and right, this control is
    // stretched; its free bottom edge lets it keep its height.
    layout->AddRule(1, 7, 0, 7, F);
    // Pinned at the bottom only, the control moves down with the edge and keeps its size and left
    // position.
    layout->AddRule(2, F, F, F, 10);
    layout->AddRule(3, F, F, F, F);  // frees everything: dropped
    layout->AddRule(99, 1, 1, 1, 1);  // no such control: skipped
    ASSERT_TRUE(AttachBehavior(dialog, layout));

    RECT frame;
    GetWindowRect(dialog, &frame);
    // The layout acts on the size change, so the dialog is made 100 pixels wider and 40 higher
    // only after the layout is attached.
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 40,
                 SWP_NOMOVE | SWP_NOZORDER);

    RECT client;
    GetClientRect(dialog, &client);
    // Not a real rectangle: the horizontal distances stand in left and right and the vertical ones
    // in top and bottom, so one call converts each along its own axis.
    RECT units = {7, 10, 7, 10};
    MapDialogRect(dialog, &units);
    auto rect = [](HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        // Turns screen coordinates into those of the parent. The rectangle is passed as its two
        // corner points, hence the 2.
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT s = rect(stretched);
    EXPECT_EQ(s.left, units.left);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.right, client.right - units.right);
    EXPECT_EQ(s.bottom - s.top, 20);
    RECT b = rect(bottom);
    EXPECT_EQ(b.left, 60);
    EXPECT_EQ(b.bottom, client.bottom - units.bottom);
    EXPECT_EQ(b.right - b.left, 30);
    EXPECT_EQ(b.bottom - b.top, 20);
    RECT u = rect(untouched);
    EXPECT_EQ(u.left, 70);
    EXPECT_EQ(u.top, 5);
    DestroyWindow(dialog);
}

class LinkTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        // The temporary builder lives until the end of this statement, so its template stays valid
        // during the call. The fixture pointer travels as the last parameter and reaches Proc with
        // WM_INITDIALOG.
        m_dialog = CreateDialogIndirectParamA(nullptr, Template().Template(), nullptr, Proc,
                                              reinterpret_cast<LPARAM>(this));
        // For a child window the menu parameter is the control's id, here 1234, which comes back
        // in the commands.
        m_link = CreateWindowExA(0, "STATIC", "Open the thing", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 200, 20,
                                 m_dialog, reinterpret_cast<HMENU>(1234), nullptr, nullptr);
        ASSERT_TRUE(MakeCommandLink(m_link));
        // No message loop runs here, so both windows are made to paint at once.
        UpdateWindow(m_dialog);
        UpdateWindow(m_link);
    }
    void TearDown() override
    {
        if (m_dialog)
            DestroyWindow(m_dialog);
    }
    static DialogTemplateBuilder Template()
    {
        DialogTemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 150, 50);
        builder.SetFont(8, L"MS Shell Dlg");
        return builder;
    }
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Stores the fixture in the window, as the static procedure has no other way to reach
        // m_commands. The link is created later, so its commands find the pointer in place.
        if (message == WM_INITDIALOG)
            SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
        if (message == WM_COMMAND) {
            auto* self = reinterpret_cast<LinkTest*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            self->m_commands.push_back(wParam);
        }
        return FALSE;
    }
    // The coordinates are pixels inside the link control. The message is sent directly, so the
    // real mouse plays no part.
    void Press(int x, int y) { SendMessageA(m_link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Release(int x, int y) { SendMessageA(m_link, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    HWND m_dialog = nullptr;
    HWND m_link = nullptr;
    std::vector<WPARAM> m_commands;
};

TEST_F(LinkTest, ACommandLinkSendsWhatAButtonClickSends)
{
    // The low word holds the control id and the high word the notification code, as with a real
    // button.
    const WPARAM click = MAKEWPARAM(1234, BN_CLICKED);
    // The press and the release need not hit the same pixel, only both the text.
    Press(3, 5);
    Release(4, 6);
    EXPECT_EQ(m_commands, std::vector<WPARAM>{click});

    // Released outside the text: nothing.
    Press(3, 5);
    // At 190 the point is still inside the control, which is 200 pixels wide, but beyond the end
    // of its text.
    Release(190, 5);
    EXPECT_EQ(m_commands.size(), 1u);

    // Pressed beside the text: nothing either.
    Press(190, 5);
    Release(3, 5);
    EXPECT_EQ(m_commands.size(), 1u);

    SendMessageA(m_link, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_commands, (std::vector<WPARAM>{click, click}));
    SendMessageA(m_link, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(m_commands, (std::vector<WPARAM>{click, click, click}));
    // Nothing else is read as an activation.
    SendMessageA(m_link, WM_KEYDOWN, VK_TAB, 0);
    SendMessageA(m_link, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(m_commands.size(), 3u);
}

TEST_F(LinkTest, TheHandShowsOverTheTextOnly)
{
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    // WM_SETCURSOR carries no position, so the move sent before it is what tells the link where
    // the pointer is.
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(3, 5));
    SendMessageA(m_link, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), hand);
    SendMessageA(m_link, WM_MOUSEMOVE, 0, MAKELPARAM(190, 5));
    SendMessageA(m_link, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The hand has to be taken back once the pointer leaves the text, though it is still over the
    // control.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
