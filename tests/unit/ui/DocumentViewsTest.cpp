// The rich-text views: text streamed into a rich-edit control, the read-only
// page behaviour, the agreement's paper colour and the package window.
#include "tests/support/BoxAnswerer.h"
#include "ui/DocumentView.h"
#include "ui/EulaBackgroundColor.h"
#include "ui/PackageContentsWindow.h"
#include "ui/StreamTextIn.h"
#include "ui/WindowFailure.h"

#include <gtest/gtest.h>

#include <richedit.h>

namespace {

// Checks the document views at three levels: pure functions on colours and RTF headers, a bare
// rich-edit control, and a complete package window. The control tests stream text in and then ask
// the control itself for its text, scroll position, caret and pixels. PackageWindowTest builds on
// the RichEditTest fixture and adds an owner window that counts the message sent when the package
// window goes away. Messages are sent directly rather than posted, so results can be checked on
// the next line without a message loop.
TEST(EulaBackgroundColor, MixesWindowAndFaceAndTakesOutMostOfTheSaturation)
{
    // Greys have no saturation, so the first row tests the mixing alone: 230 lies between 192 and
    // 255, nearer the window colour. In the second row the spread between the largest and smallest
    // channel falls from 150 to 51, while their sum stays near 250, which keeps the lightness.
    const struct {
        const char* what;
        COLORREF window, face, paper;
    } cases[] = {
        {"white window, grey face", RGB(255, 255, 255), RGB(192, 192, 192), RGB(230, 230, 230)},
        // Equal colours: the same lightness and hue, a third of the saturation.
        {"equal colours", RGB(200, 100, 50), RGB(200, 100, 50), RGB(150, 116, 99)},
        {"a tinted face", RGB(255, 255, 255), RGB(236, 233, 216), RGB(245, 244, 242)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MixedPaperColor(c.window, c.face), c.paper);
    }
}

TEST(StreamTextIn, AnAbbreviatedRtfHeaderIsCompleted)
{
    // The blank after \r marks the short header. A header already written as \rtf1 stays as it is,
    // and so does "{\r" with nothing after it.
    EXPECT_EQ(ExpandRtfHeader("{\\r {\\b x}}"), "{\\rtf {\\b x}}");
    EXPECT_EQ(ExpandRtfHeader("{\\rtf1\\ansi x}"), "{\\rtf1\\ansi x}");
    EXPECT_EQ(ExpandRtfHeader("{\\r"), "{\\r");
}

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanShowWindows())
            GTEST_SKIP() << "no display: run the suite with DISPLAY set to an X server (Xvfb)";
        // Loading the library registers the "RichEdit20A" window class, so it has to happen before
        // the first CreateWindowExA that names the class.
        m_library = LoadLibraryA("RICHED20.DLL");
        ASSERT_NE(m_library, nullptr);
        m_control = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, 0,
                                    300, 60, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_control, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when no control exists.
        if (m_control)
            DestroyWindow(m_control);
    }
    std::string Shown()
    {
        // Texts longer than 4095 characters would come back cut off, so this helper suits the
        // short cases only.
        char text[4096] = {};
        GetWindowTextA(m_control, text, sizeof text);
        return text;
    }
    HMODULE m_library = nullptr;
    HWND m_control = nullptr;
};

TEST_F(RichEditTest, TextIsShownAsTheFormatSays)
{
    // In the last row the literal is split before "e" because a hex escape takes in every hex
    // digit that follows; "\xdfe" would be read as one character.
    const struct {
        const char* what;
        std::wstring text;
        TextFormat format;
        std::string shown;
    } cases[] = {
        {"abbreviated header", L"{\\r {\\b Bold} plain}", TextFormat::Rtf, "Bold plain"},
        {"full header", L"{\\rtf1\\ansi {\\i Tilted} text}", TextFormat::Rtf, "Tilted text"},
        {"detected abbreviated header", L"{\\r Found}", TextFormat::Detect, "Found"},
        {"detected plain text", L"{not rtf} \\b", TextFormat::Detect, "{not rtf} \\b"},
        {"plain text as such", L"{\\r kept}", TextFormat::Plain, "{\\r kept}"},
        {"ANSI characters", L"Gr\u00fc\u00dfe", TextFormat::Plain, "Gr\xfc\xdf" "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One control serves all rows, so the exact comparison also shows that each call replaces
        // the previous text instead of adding to it.
        StreamTextIn(m_control, c.text, c.format);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(RichEditTest, LongTextsArriveWholeAndScrolledToTheTop)
{
    std::wstring text;
    for (int i = 0; i < 3000; ++i)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    SendMessageA(m_control, EM_LINESCROLL, 0, 0);
    StreamTextIn(m_control, text, TextFormat::Plain);
    SendMessageA(m_control, EM_LINESCROLL, 0, 50);
    StreamTextIn(m_control, text, TextFormat::Plain);

    // Without GTL_USECRLF a paragraph end counts as one character, while the source has two, \r\n.
    // The text has 31890 characters, so at least 28890 must arrive after taking off one for each
    // of the 3000 lines.
    GETTEXTLENGTHEX length = {GTL_NUMCHARS, CP_ACP};
    // The control keeps one paragraph mark per line.
    EXPECT_GE(SendMessageA(m_control, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0),
              static_cast<LRESULT>(text.size() - 3000));
    EXPECT_EQ(SendMessageA(m_control, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(RichEditTest, ADocumentViewShowsNoCaretAndNoInsertionCursor)
{
    // A page inside a window, as in the installer; the focus comes later.
    HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                                nullptr);
    HWND view = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, 0, 300,
                                100, page, nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(AttachDocumentView(view));
    StreamTextIn(view, L"Some words to point at", TextFormat::Plain);
    SetFocus(view);
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    EXPECT_EQ(info.hwndFocus, view);
    EXPECT_EQ(info.hwndCaret, nullptr);

    RECT frame;
    GetWindowRect(view, &frame);
    // Puts the pointer inside the view near its first line, where an ordinary edit control would
    // show the insertion cursor.
    SetCursorPos(frame.left + 20, frame.top + 8);
    SendMessageA(view, WM_SETCURSOR, reinterpret_cast<WPARAM>(view), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // Destroying the page destroys the view with it; the fixture's own control is left to
    // TearDown.
    DestroyWindow(page);
}

// Pixels of the view's rightmost client column and of its top row drawn in
// the window-text colour: the focus frame's dots (the text keeps clear of
// them).
int FrameDots(HWND view)
{
    // Carries out any pending painting now, so that the pixels read below are current.
    UpdateWindow(view);
    RECT client;
    GetClientRect(view, &client);
    HDC dc = GetDC(view);
    const COLORREF dot = GetSysColor(COLOR_WINDOWTEXT);
    int dots = 0;
    for (int y = 0; y < client.bottom; ++y)
        dots += GetPixel(dc, client.right - 1, y) == dot;
    // Only the right half of the row is read. The corner pixel belongs to both loops and may count
    // twice, which does no harm because totals are compared only with each other, with zero or
    // with a low threshold.
    for (int x = client.right / 2; x < client.right; ++x)
        dots += GetPixel(dc, x, 0) == dot;
    ReleaseDC(view, dc);
    return dots;
}

TEST_F(RichEditTest, ADocumentViewFramesItselfWhileItHasTheFocus)
{
    HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                                nullptr);
    HWND view = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, 0, 300,
                                100, page, nullptr, nullptr, nullptr);
    // Gives the focus somewhere else to go on the same page. At 1 x 1 in the top left corner it
    // stays outside the pixels FrameDots reads.
    HWND other = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, page, nullptr, nullptr, nullptr);
    ASSERT_TRUE(AttachDocumentView(view));
    std::wstring text;
    for (int i = 0; i < 50; ++i)
        text += L"line\r\n";
    StreamTextIn(view, text, TextFormat::Plain);
    SetFocus(other);
    // Zero here shows that nothing else in the sampled pixels has the dot colour, so later counts
    // come from the frame alone.
    EXPECT_EQ(FrameDots(view), 0);

    SetFocus(view);
    const int dots = FrameDots(view);
    EXPECT_GT(dots, 20);
    // Scrolled, the page is framed where it was, not where the frame was moved to.
    SendMessageA(view, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    // Dots dragged along by scrolling would change the count, as would a frame that was not
    // redrawn.
    EXPECT_EQ(FrameDots(view), dots);

    SetFocus(other);
    EXPECT_EQ(FrameDots(view), 0);
    DestroyWindow(page);
}

class PackageWindowTest : public RichEditTest {
protected:
    void SetUp() override
    {
        RichEditTest::SetUp();
        // GTEST_SKIP in the base class returns only from the base SetUp, so the skip has to be
        // checked again here.
        if (IsSkipped())
            return;
        m_owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_ownerProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnerProc)));
        // The counter is static and outlives each test object, so it starts again from zero for
        // every test.
        s_destroyedReports = 0;
    }
    void TearDown() override
    {
        if (m_owner) {
            // The original procedure goes back before the window is destroyed, so OwnerProc
            // doesn't see the owner's own destruction.
            SetWindowLongPtrA(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownerProc));
            DestroyWindow(m_owner);
        }
        RichEditTest::TearDown();
    }
    // A window procedure receives no object pointer, which is why it is static and counts in a
    // static member.
    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == PackageWindowDestroyed)
            ++s_destroyedReports;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static int s_destroyedReports;
    HWND m_owner = nullptr;
    WNDPROC m_ownerProc = nullptr;
};
int PackageWindowTest::s_destroyedReports = 0;

TEST_F(PackageWindowTest, OpensAtTheCursorInsideTheWorkAreaAndFillsItselfWithTheDocument)
{
    RECT workArea;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    // Two pixels from the bottom right corner there is no room for a window opening at the
    // pointer, so it has to be moved back inside.
    SetCursorPos(workArea.right - 2, workArea.bottom - 2);

    HWND window = CreatePackageContentsWindow(m_owner, PackageContentsTemplate());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(HasWindowFailure());
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Tessaro Ostrane 4.26 Package Contents");
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_LE(frame.right, workArea.right);
    EXPECT_LE(frame.bottom, workArea.bottom);
    EXPECT_GE(frame.left, workArea.left);

    HWND document = GetWindow(window, GW_CHILD);
    ASSERT_NE(document, nullptr);
    char text[8192] = {};
    GetWindowTextA(document, text, sizeof text);
    EXPECT_NE(std::string(text).find("ostrctrl.exe"), std::string::npos) << text;
    // The message returns the previous background colour. Sending the expected colour therefore
    // reads the current one and leaves a correct control unchanged.
    EXPECT_EQ(SendMessageA(document, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_INFOBK)),
              static_cast<LRESULT>(GetSysColor(COLOR_INFOBK)));

    SetWindowPos(window, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    RECT documentFrame;
    GetClientRect(window, &client);
    GetWindowRect(document, &documentFrame);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height the
    // document must fill.
    EXPECT_EQ(documentFrame.right - documentFrame.left, client.right);
    EXPECT_EQ(documentFrame.bottom - documentFrame.top, client.bottom);

    // 150 x 100 dialog units of client area and the frame, at the least.
    SetWindowPos(window, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(window, &frame);
    RECT smallest = {0, 0, 150, 100};
    // Converts dialog units to pixels using the dialog's own font. The frame comes on top of that,
    // so the comparisons below are strict.
    MapDialogRect(window, &smallest);
    EXPECT_GT(frame.right - frame.left, smallest.right);
    EXPECT_GT(frame.bottom - frame.top, smallest.bottom);

    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
    // Exactly one report: the owner must hear of the closing, and not twice.
    EXPECT_EQ(s_destroyedReports, 1);
}

}  // namespace
