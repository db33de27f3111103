// The settings tool: opens the settings file named on its command line (the
// "Manage" verb of the .osf association passes it as "%1") and shows it.
// A file that cannot be read is reported in the window itself, so a double
// click on a broken file never leaves the user with nothing.
#include "ZeDezOva/WinErrorText.h"
#include "ZeDezOva/TextConversion.h"
#include "package/common/MainWindowClass.h"
#include "rudaz/Handles.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

// The same name registers the class and creates the window in WinMain, so the two uses must agree.
const wchar_t* const WindowClass = L"OstraneSettingsTool";
const int EditId = 100;
const int IconId = 1;
// In bytes: 1,048,576. A file of exactly this size is still accepted.
const DWORD MaxSettingsSize = 1 << 20;

// What the window shows, whether file content or an error message. WinMain owns it and passes its
// address to ToolProc through CreateWindowExW.
struct Document {
    std::wstring title;
    std::wstring text;
};

// Reads the wide command line because WinMain's own argument is ANSI and could lose characters of
// the path. Word 0 is the program, so the file is word 1. The result is copied out before argv
// releases the block holding the words.
std::wstring SettingsFileArgument()
{
    int count = 0;
    RIDez::UniqueLocal argv(CommandLineToArgvW(GetCommandLineW(), &count));
    LPWSTR* words = static_cast<LPWSTR*>(argv.get());
    return words && count > 1 ? words[1] : L"";
}

// The edit control breaks lines only at CR LF.
std::wstring WithCrLf(const std::wstring& text)
{
    std::wstring result;
    for (std::wstring::size_type i = 0; i < text.size(); ++i) {
        // The i == 0 test keeps text[i - 1] inside the string. An existing pair is left alone:
        // "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            result += L'\r';
        result += text[i];
    }
    return result;
}

// Each failure detected here comes back as a Document whose text explains it, so WinMain shows the
// result without checking it.
Document Open(const std::wstring& path)
{
    Document document;
    document.title = L"Tessaro Ostrane Settings";
    if (path.empty()) {
        document.text = L"No settings file was given.\r\nUsage: ostrstgs <settings file>";
        return document;
    }
    // Set before the file is opened, so that a window reporting a failure also names the file.
    document.title += L" - " + path;
    RIDez::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        document.text = L"The settings file cannot be opened.\r\n" + AnsiToWide(FailedCallText("CreateFileW()", GetLastError()));
        return document;
    }
    DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size > MaxSettingsSize) {
        document.text = L"The settings file is too large to be a settings file.";
        return document;
    }
    std::string bytes(size, '\0');
    DWORD got = 0;
    // An empty file skips the read and shows an empty window. A read that succeeds but delivers
    // fewer bytes than the size counts as a failure.
    if (size > 0 && (!ReadFile(file.get(), &bytes[0], size, &got, nullptr) || got != size)) {
        document.text = L"The settings file cannot be read.\r\n" + AnsiToWide(FailedCallText("ReadFile()", GetLastError()));
        return document;
    }
    document.text = WithCrLf(AnsiToWide(bytes));
    return document;
}

LRESULT CALLBACK ToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Arrives while WinMain is still inside CreateWindowExW, whose last argument is found here as
    // lpCreateParams. The edit control keeps its own copy of the text, so the pointer is not
    // stored.
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* document = static_cast<const Document*>(create->lpCreateParams);
        // Created with no size; the WM_SIZE case stretches it over the client area.
        HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", document->text.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                        ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                    0, 0, 0, 0, window, reinterpret_cast<HMENU>(EditId), create->hInstance, nullptr);
        // A stock font belongs to the system and needs no deletion.
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
        return 0;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(window, EditId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DESTROY:
        // Makes GetMessageW return 0, which ends the loop in WinMain.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    if (!OstranePackage::RegisterMainWindowClass(instance, ToolProc, WindowClass, IconId, COLOR_WINDOW))
        return 1;

    // Must exist before the window is created, since WM_CREATE reads it.
    Document document = Open(SettingsFileArgument());
    HWND window = CreateWindowExW(0, WindowClass, document.title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 560, 400, nullptr, nullptr, instance, &document);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    // GetMessageW returns -1 on an error, so testing for more than 0 ends the loop then as well.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
