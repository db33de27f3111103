#include "ui/PackageContentsWindow.h"

#include "ZeDezOva/TextConversion.h"
#include "installer/common/Product.h"
#include "payload/ResourceIds.h"
#include "payload/Resources.h"
#include "ui/AnchorLayout.h"
#include "ui/CenterWindow.h"
#include "ui/MinimumTrackSize.h"
#include "ui/DocumentView.h"
#include "ui/StreamTextIn.h"
#include "ui/WindowBehavior.h"
#include "ui/WindowFailure.h"

#include <richedit.h>

#include <memory>
#include <string>

namespace {

// Sent to itself once the window shows: a rich-edit control created in a
// window that is still hidden lays its text out only when it is shown, and
// may then scroll to where the stream left off.
constexpr UINT ScrollDocumentToTop = WM_APP + 1;

// Escape closes the window, as it closes any dialog. The installer window's
// modal loop translates the keys of its own dialog only, so in this one
// Escape reaches the document as a plain key.
class ClosesOnEscape : public WindowBehavior {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE) {
            if (message == WM_KEYDOWN)
                PostMessageA(GetParent(window), WM_CLOSE, 0, 0);
            return 0;
        }
        return CallPrevious(window, message, wParam, lParam);
    }
};

void Initialise(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    CenterWindow(window, CenterOn::Owner);
    HWND document = CreateWindowExA(0, "RichEdit20A", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0,
                                    client.right, client.bottom, window, nullptr, nullptr, nullptr);
    if (!document)
        return;
    SendMessageA(document, WM_SETFONT, SendMessageA(window, WM_GETFONT, 0, 0), FALSE);
    SendMessageA(document, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_INFOBK));
    StreamTextIn(document, AnsiToWide(LoadTextResource(IDR_CONTENTS_RTF)), TextFormat::Rtf);
    AttachDocumentView(document);
    AttachBehavior(document, std::make_shared<ClosesOnEscape>());
    auto layout = std::make_shared<AnchorLayout>(window);
    layout->AddRule(document, 0, 0, 0, 0);
    AttachBehavior(window, layout);
    PostMessageA(window, ScrollDocumentToTop, 0, 0);
    // The keys go to the document: it scrolls and it hears Escape.
    SetFocus(document);
}

INT_PTR CALLBACK PackageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        try {
            Initialise(window);
        } catch (...) {
            KeepWindowFailure(std::current_exception());
            DestroyWindow(window);
        }
        return FALSE;  // the focus is set
    case ScrollDocumentToTop:
        if (HWND document = GetWindow(window, GW_CHILD)) {
            SendMessageA(document, EM_SETSEL, 0, 0);
            SendMessageA(document, WM_VSCROLL, SB_TOP, 0);
        }
        return TRUE;
    case WM_GETMINMAXINFO:
        LimitTrackSize(window, 150, 100, reinterpret_cast<MINMAXINFO*>(lParam));
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        SendMessageA(GetWindow(window, GW_OWNER), PackageWindowDestroyed, 0, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// WS_VISIBLE shows the dialog without a ShowWindow call, and WS_THICKFRAME makes it resizable,
// hence the WM_GETMINMAXINFO limit of 150 by 100 units below the initial 190 by 190.
DialogTemplateBuilder PackageContentsTemplate()
{
    DialogTemplateBuilder builder(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFOREGROUND,
                                  WS_EX_TOOLWINDOW, 0, 0, 0, 190, 190);
    builder.SetTitle(AnsiToWide(std::string(ProductName) + " " + ProductVersion + " Package Contents"));
    builder.SetFont(8, L"MS Shell Dlg");
    return builder;
}

HWND CreatePackageContentsWindow(HWND owner, const DialogTemplateBuilder& dialogTemplate)
{
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate.Template(), owner,
                                      PackageWindowProc, 0);
}
