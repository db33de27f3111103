// The control panel: a small window about the installation it belongs to.
// After an interactive installation the installer starts it with -FirstTime,
// and then it greets the administrator instead of just showing the status.
#include "package/ServiceName.h"
#include "package/common/MainWindowClass.h"
#include "package/common/ModulePath.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

const wchar_t* const WindowClass = L"OstraneControlPanel";
const int TextId = 100;
// Using IDCANCEL lets the Escape key, which IsDialogMessageW turns into this command, close the
// panel just as the button does.
const int CloseId = IDCANCEL;
const int IconId = 1;

// Tests follow the panel's starts through this variable: when it names a
// file, every start appends its exact command line and CRLF to it.
void RecordStart()
{
    wchar_t log[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"OSTRANE_CONTROL_PANEL_LOG", log, MAX_PATH);
    // Zero means unset or empty. A value that does not fit returns the size it needs, which is at
    // least MAX_PATH, and the buffer is then not usable.
    if (length == 0 || length >= MAX_PATH)
        return;
    // With append access alone, each write lands at the end of the file, and the sharing flags let
    // several panels record at once.
    RIDez::UniqueFile file(CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    std::string line = std::string(GetCommandLineA()) + "\r\n";
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

bool HasFirstTimeSwitch()
{
    int count = 0;
    // The words and their pointers are one block that has to be freed with LocalFree, so a single
    // owner covers them all.
    RIDez::UniqueLocal argv(CommandLineToArgvW(GetCommandLineW(), &count));
    LPWSTR* words = static_cast<LPWSTR*>(argv.get());
    // Word 0 is the program itself. The comparison ignores case, so "/firsttime" counts too, and a
    // failed split leaves words null and gives false.
    for (int i = 1; words && i < count; ++i)
        if ((words[i][0] == L'-' || words[i][0] == L'/') && lstrcmpiW(words[i] + 1, L"FirstTime") == 0)
            return true;
    return false;
}

std::wstring PanelText(bool firstTime)
{
    std::wstring directory = OstranePackage::DirectoryOf(OstranePackage::ModulePath());
    // Hashes the panel's own directory with the shared function, so the name shown is the one the
    // server in this directory registers under. It is ASCII, which makes the widening below
    // lossless.
    std::string service = OstranePackage::ServiceNameForDirectory(directory);
    std::wstring text = L"Tessaro Ostrane control panel\r\n\r\nInstallation: " + directory + L"\r\nService: " +
                        std::wstring(service.begin(), service.end()) + L"\r\n\r\n";
    if (firstTime)
        text += L"Started with -FirstTime: the server has just been installed. Review its settings, then start "
                L"the service.";
    else
        text += L"Start and stop the service from the Services console.";
    return text;
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Points to the text local of WinMain, the last argument of CreateWindowExW. It is read
        // only during this message, and the label keeps its own copy.
        auto* text = static_cast<const std::wstring*>(create->lpCreateParams);
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        // For child windows the menu parameter carries the control's identifier.
        HWND label = CreateWindowExW(0, L"STATIC", text->c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 12, 12, 400, 120,
                                     window, reinterpret_cast<HMENU>(TextId), create->hInstance, nullptr);
        // Right-aligned with the label: 332 + 80 equals 12 + 400. The bottom edge is at 140 + 24 =
        // 164, leaving a margin of 12 in the client area of 424 by 176 that WinMain asks for.
        HWND close = CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                     332, 140, 80, 24, window, reinterpret_cast<HMENU>(CloseId), create->hInstance,
                                     nullptr);
        // Controls start out with the old system font until they are given another one.
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageW(close, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == CloseId)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // Every way of closing ends here, including the title bar, which DefWindowProcW handles.
        // Without this the message loop would go on after the window is gone.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    // Comes first so that a start is recorded even when the window cannot be created.
    RecordStart();
    if (!OstranePackage::RegisterMainWindowClass(instance, PanelProc, WindowClass, IconId, COLOR_BTNFACE))
        return 1;

    std::wstring text = PanelText(HasFirstTimeSwitch());
    RECT frame = {0, 0, 424, 176};
    // Grows the wanted client area by the borders and caption, so the style must match the one
    // given to CreateWindowExW. Left and top turn negative, which is why the size is taken as a
    // difference.
    AdjustWindowRect(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    HWND window = CreateWindowExW(0, WindowClass, L"Tessaro Ostrane Control Panel",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  instance, &text);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    // GetMessageW returns -1 on an error, so testing for nonzero alone could loop forever.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab, Enter and Escape as in a dialog. A message it has processed must not be
        // dispatched again.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
