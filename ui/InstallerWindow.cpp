#include "ui/InstallerWindow.h"

#include "ZeDezOva/TextConversion.h"
#include "actions/DirectoryAction.h"
#include "shared/LocationCheck.h"
#include "installer/common/Console.h"
#include "installer/common/MessageBoxOwner.h"
#include "installer/common/Product.h"
#include "payload/ResourceIds.h"
#include "payload/Resources.h"
#include "rudaz/ComOwners.h"
#include "rudaz/DllLoaderLibraries.h"
#include "rudaz/GdiObject.h"
#include "rudaz/LongPath.h"
#include "rudaz/Paths.h"
#include "ui/AnchorLayout.h"
#include "ui/CenterWindow.h"
#include "ui/DialogUnits.h"
#include "ui/DocumentView.h"
#include "ui/EulaBackgroundColor.h"
#include "ui/InstallerWindowIds.h"
#include "ui/LinkLabel.h"
#include "ui/MinimumTrackSize.h"
#include "ui/PackageContentsWindow.h"
#include "ui/SiteChoiceRules.h"
#include "ui/StreamTextIn.h"
#include "ui/WindowFailure.h"
#include "ui/WindowText.h"

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr char BrowserTitle[] = "Please Select Ostrane Install Directory";
// The list shows at most this many rows; more scroll.
constexpr int MostVisibleSites = 4;

// One installer window exists at a time.
struct WindowState {
    InstallerWindowParams* params = nullptr;
    int selectedSiteIndex = -1;
    bool updateGuard = false;
    HFONT dialogFont = nullptr;
    RIDez::UniqueGdiObject boldFont;
    // Null until Initialise creates it. WM_SIZE already arrives before that, when the window is
    // grown, so its handler tests this.
    std::shared_ptr<AnchorLayout> layout;
    // Null while no contents window is open; the PackageWindowDestroyed message resets it.
    HWND packageWindow = nullptr;
    std::optional<DialogTemplateBuilder> packageTemplate;
};
WindowState g_window;

// Raises the update guard for a block. The destructor restores the earlier value and does not
// simply clear it, so a scope nested in another leaves the outer one in force.
class GuardScope {
public:
    GuardScope() : m_saved(g_window.updateGuard) { g_window.updateGuard = true; }
    ~GuardScope() { g_window.updateGuard = m_saved; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    bool m_saved;
};

HFONT BoldFont() { return static_cast<HFONT>(g_window.boldFont.get()); }

const std::vector<InstalledSite>& Sites() { return g_window.params->installedSites; }

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

std::string ControlText(HWND window, int id) { return WindowText(GetDlgItem(window, id)); }

void SetFont(HWND window, int id, HFONT font)
{
    SendDlgItemMessageA(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void SetInstallCaption(HWND window, const char* caption) { SetDlgItemTextA(window, IDOK, caption); }

void EnableInstall(HWND window, bool enabled)
{
    EnableWindow(GetDlgItem(window, IDOK), enabled);
    SetFont(window, IDOK, enabled ? BoldFont() : g_window.dialogFont);
}

// Selecting a row only reports it: the list notification below turns it into
// the window's own highlight and clears the control's selection again.
void SelectListRow(HWND window, int row)
{
    // LVM_SETITEMSTATE reads only state and stateMask; the row travels in wParam, so mask and
    // iItem can stay zero.
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendDlgItemMessageA(window, IDC_SITE_LIST, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void ShowLocation(HWND window, const std::string& location) { SetDlgItemTextA(window, IDC_LOCATION, location.c_str()); }

// The location in the form the run installs to: Windows drops trailing dots
// and blanks, so "Ostrane-Lab." is the site Ostrane-Lab, and a short name
// is the site of the long one.
std::string LocationAsInstalled(const std::string& location)
{
    if (location.empty())
        return location;
    try {
        return InstallationDirectoryForm(location);
    } catch (const std::exception&) {
        // Half-typed paths come through here too. An exception leaving this function would reach
        // InstallerWindowProc and close the dialog, so the text is used as it stands.
        return location;
    }
}

void RefreshChoices(HWND window, bool adopting)
{
    GuardScope guard;
    std::string& installDir = g_window.params->installDir;
    const bool accepted = g_window.params->acceptEULA;
    if (adopting)
        installDir = ControlText(window, IDC_LOCATION);
    const std::string location = LocationAsInstalled(installDir);
    const std::string folder = SplitAtLastFolder(location).folder;
    int firstDefault = -1;
    const int match = MatchingSite(Sites(), location, &firstDefault);
    bool enabled = false;
    bool siteDesignated = true;
    if (match >= 0) {
        if (adopting) {
            CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_REPLACE_SITE);
            SelectListRow(window, match);
            SetInstallCaption(window, ReplaceCaption(Sites()[match].version));
        }
        enabled = match == g_window.selectedSiteIndex && IsChecked(window, IDC_REPLACE_SITE) && accepted;
    } else if (IsNamedSiteFolder(folder)) {
        if (adopting) {
            CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_NEW_SITE);
            CheckRadioButton(window, IDC_NEW_DEFAULT_SITE, IDC_NEW_NAMED_SITE, IDC_NEW_NAMED_SITE);
            SetDlgItemTextA(window, IDC_SITE_NAME, folder.substr(std::strlen(NamedSitePrefix)).c_str());
            SetInstallCaption(window, "Install");
        }
        enabled = IsChecked(window, IDC_NEW_SITE) && IsChecked(window, IDC_NEW_NAMED_SITE) && accepted &&
                  folder.size() > 8;
        siteDesignated = false;
    } else if (firstDefault >= 0) {
        if (adopting) {
            CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_REPLACE_SITE);
            SelectListRow(window, firstDefault);
            SetInstallCaption(window, ReplaceCaption(Sites()[firstDefault].version));
        }
        enabled = IsChecked(window, IDC_REPLACE_SITE) && accepted;
    } else {
        if (adopting) {
            CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_NEW_SITE);
            CheckRadioButton(window, IDC_NEW_DEFAULT_SITE, IDC_NEW_NAMED_SITE, IDC_NEW_DEFAULT_SITE);
            SetInstallCaption(window, "Install");
        }
        enabled = IsChecked(window, IDC_NEW_SITE) && IsChecked(window, IDC_NEW_DEFAULT_SITE) && accepted;
        siteDesignated = false;
    }
    if (!siteDesignated) {
        if (g_window.selectedSiteIndex >= 0) {
            g_window.selectedSiteIndex = -1;
            InvalidateRect(GetDlgItem(window, IDC_SITE_LIST), nullptr, TRUE);
        }
    } else if (IsWindowEnabled(GetDlgItem(window, IDC_NEW_DEFAULT_SITE)) && !IsChecked(window, IDC_NEW_SITE)) {
        // Sub-choices show only under choice B; a disabled B1 (a default
        // site exists) leaves B2 checked.
        CheckDlgButton(window, IDC_NEW_DEFAULT_SITE, BST_UNCHECKED);
        CheckDlgButton(window, IDC_NEW_NAMED_SITE, BST_UNCHECKED);
    }
    EnableInstall(window, enabled);
}

// Sets both the stored and the visible location. The callers hold the guard, so the edit's change
// notification is ignored and would not update installDir by itself.
void StoreLocation(HWND window, const std::string& location)
{
    g_window.params->installDir = location;
    ShowLocation(window, location);
}

void ApplyDefaultSiteChoice(HWND window)
{
    if (!IsChecked(window, IDC_NEW_SITE) || !IsChecked(window, IDC_NEW_DEFAULT_SITE))
        return;
    {
        GuardScope guard;
        const std::string& installDir = g_window.params->installDir;
        SplitLocation split = SplitAtLastFolder(installDir);
        // A folder the user chose serves the default site as it is.
        std::string location = installDir;
        // A location ending in a named-site folder such as "Ostrane-Lab" gets ProductName in that
        // folder's place, and an empty last folder is filled with it.
        if (split.folder.empty() || IsNamedSiteFolder(split.folder))
            location = JoinPath(split.parent, ProductName);
        StoreLocation(window, location);
    }
    // Not adopting: the user has just picked the radio button, and only the Install state and
    // highlight need to follow. The guard has ended with the block above.
    RefreshChoices(window, false);
}

void ApplyNamedSiteChoice(HWND window)
{
    if (!IsChecked(window, IDC_NEW_SITE) || !IsChecked(window, IDC_NEW_NAMED_SITE))
        return;
    {
        GuardScope guard;
        const std::string folder = NamedSitePrefix + ControlText(window, IDC_SITE_NAME);
        const std::string& installDir = g_window.params->installDir;
        SplitLocation split = SplitAtLastFolder(installDir);
        // A product folder at the end is replaced; any other folder is the
        // parent the user chose.
        bool productFolder = StartsWithNoCase(split.folder, BaseSiteName) || StartsWithNoCase(split.folder, ProductName);
        std::string location = !split.folder.empty() && !productFolder ? JoinPath(installDir, folder)
                                                                       : JoinPath(split.parent, folder);
        StoreLocation(window, location);
    }
    RefreshChoices(window, false);
}

// Choosing "Install new named site:" and typing a name into its box are one
// intention: whichever comes first, the window ends as if the choice had
// been made before the name. Without this a name typed while a replacement
// was chosen left it chosen, and Enter replaced the site the location still
// named.
void ChooseNamedSite(HWND window)
{
    CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_NEW_SITE);
    CheckRadioButton(window, IDC_NEW_DEFAULT_SITE, IDC_NEW_NAMED_SITE, IDC_NEW_NAMED_SITE);
    SetInstallCaption(window, "Install");
    if (!g_window.updateGuard)
        ApplyNamedSiteChoice(window);
}

void ApplyAcceptanceLook(HWND window)
{
    const bool accepted = IsChecked(window, IDC_ACCEPT);
    EnableInstall(window, accepted);
    // An agreement not yet accepted stands out in bold.
    SetFont(window, IDC_ACCEPT, accepted ? g_window.dialogFont : BoldFont());
}

// Handles a click on choice A. If the location already names an installed site, that row is
// highlighted; otherwise a row is selected unguarded and supplies the location. Row 0 exists,
// since Initialise disables this choice when there are no sites.
void ChooseReplace(HWND window)
{
    // A caption without a version, until a settled site brings the one from ReplaceCaption.
    SetInstallCaption(window, "Replace");
    if (g_window.updateGuard)
        return;
    int firstDefault = -1;
    int match = MatchingSite(Sites(), LocationAsInstalled(g_window.params->installDir), &firstDefault);
    if (match >= 0) {
        {
            // Guarded, so the notification moves the highlight but does not write the site's
            // recorded directory over the user's text.
            GuardScope guard;
            SelectListRow(window, match);
        }
        RefreshChoices(window, true);
        return;
    }
    // Writes that site's directory into the location, which adopts it.
    SelectListRow(window, firstDefault >= 0 ? firstDefault : 0);
}

// The last argument is the lParam given in BROWSEINFOA, here a path. The selection can be set only
// once the browser reports that it is initialised; TRUE says that the path is a string and not an
// item list.
int CALLBACK BrowserCallback(HWND browser, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

// The location itself when it exists, else the nearest folder above it that
// does: the browser selects nothing for a path that is not there, which is
// the default location on a machine without the product.
std::string NearestExistingDirectory(const std::string& location)
{
    std::string directory = LocationAsInstalled(location);
    while (!directory.empty()) {
        const DWORD attributes = GetFileAttributesA(directory.c_str());
        // A plain file with this name does not count, so the search goes on above it.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return directory;
        // If no parent comes back for "C:\Apps", the root "C:\" is tried next. That root has three
        // characters and is not tried a second time, and an empty parent ends the loop.
        std::string parent = ParentDirectoryOf(directory);
        // Below a drive or a share only its root is left to try.
        if (parent.empty() && directory.size() > 3 && directory[1] == ':')
            parent = directory.substr(0, 3);
        else if (parent == directory)
            break;
        directory = parent;
    }
    // Nothing on the way up exists, as with a drive that is absent, so the browser gets the
    // original text.
    return location;
}

void BrowseForLocation(HWND window)
{
    RIDez::ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(reinterpret_cast<IMalloc**>(allocator.put()))) || !allocator)
        return;
    const std::string installDir = NearestExistingDirectory(g_window.params->installDir);
    std::vector<char> current(std::max<size_t>(MAX_PATH, installDir.size()) + 103, '\0');
    std::copy(installDir.begin(), installDir.end(), current.begin());
    char displayName[MAX_PATH] = {};
    BROWSEINFOA browse = {};
    browse.hwndOwner = window;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = BrowserTitle;
    browse.lpfn = BrowserCallback;
    browse.lParam = reinterpret_cast<LPARAM>(current.data());
    if (LPITEMIDLIST picked = SHBrowseForFolderA(&browse)) {
        char path[MAX_PATH] = {};
        if (SHGetPathFromIDListA(picked, path))
            ShowLocation(window, path);
        allocator->Free(picked);
    }
}

void OpenPackageWindow(HWND window)
{
    // At most one contents window is open; a further click on the link moves the focus to it.
    if (g_window.packageWindow) {
        SetFocus(g_window.packageWindow);
        return;
    }
    g_window.packageWindow = CreatePackageContentsWindow(window, *g_window.packageTemplate);
    // A failure in the contents window is kept and not thrown to here. Ending this dialog lets
    // OpenInstallerWindow rethrow it.
    if (HasWindowFailure())
        EndDialog(window, 0);
}

// The list's height in dialog units once it shows up to four rows whole.
int FitSiteList(HWND window, HWND list, int rows)
{
    RECT frame;
    if (!GetWindowRect(list, &frame))
        return 12;
    const int width = frame.right - frame.left;
    int height = 10;
    if (!SetWindowPos(list, nullptr, 0, 0, width, DialogUnitsToPixelsY(window, height), SWP_NOMOVE | SWP_NOZORDER))
        return height;
    // LVM_GETCOUNTPERPAGE counts only rows that fit whole, and their height depends on the font,
    // so the height is found by trial, one dialog unit at a time from 10. A failed resize leaves
    // the loop, as the count could then stop growing.
    while (SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0) < rows) {
        ++height;
        if (!SetWindowPos(list, nullptr, 0, 0, width, DialogUnitsToPixelsY(window, height),
                          SWP_NOMOVE | SWP_NOZORDER))
            break;
    }
    return height;
}

// Fits, colours and fills the list and returns its height in dialog units, from which the
// distances of the controls above it are computed. Called only when there is at least one site.
int SetUpSiteList(HWND window)
{
    HWND list = GetDlgItem(window, IDC_SITE_LIST);
    const int rows = std::min<int>(static_cast<int>(Sites().size()), MostVisibleSites);
    // The rows are added after the fit, so the list is measured empty; the
    // count per page does not depend on the rows present.
    int height = FitSiteList(window, list, rows);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Both colours are needed: the first fills the empty area, the second lies behind the text of
    // the cells.
    SendMessageA(list, LVM_SETBKCOLOR, 0, face);
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, face);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = DialogUnitsToPixelsX(window, 105);
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = DialogUnitsToPixelsX(window, 30);
    SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
    // Row i has to stay site i, because the notification handler and RefreshChoices use row
    // numbers as indexes into Sites().
    for (size_t i = 0; i < Sites().size(); ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(Sites()[i].name.c_str());
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // The insert message creates the row with its first column only; the version, a subitem,
        // needs a second message.
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(Sites()[i].version.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    }
    // Unguarded, so the notification checks choice A and writes the first site's directory into
    // the location. Initialise puts the wanted location back at its end.
    SelectListRow(window, 0);
    return height;
}

void SetWindowIcons(HWND window)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Shared icons belong to the system and must not be destroyed here. They are set on the window
    // class, so they reach other windows of that class in this process as well.
    HANDLE large = LoadImageA(instance, MAKEINTRESOURCEA(IDI_WINDOW_LARGE), IMAGE_ICON, 0, 0, LR_SHARED);
    HANDLE small = LoadImageA(instance, MAKEINTRESOURCEA(IDI_WINDOW_SMALL), IMAGE_ICON, 0, 0, LR_SHARED);
    if (large)
        SetClassLongPtrA(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(large));
    if (small)
        SetClassLongPtrA(window, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small));
}

// Taller than the template by 80 dialog units where the screen allows it:
// the agreement gets the room.
void GrowWindow(HWND window)
{
    RECT frame;
    RECT workArea;
    if (!GetWindowRect(window, &frame) || !SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0))
        return;
    const int height = frame.bottom - frame.top;
    // The limit is seven ninths of the work area: of 1040 pixels, 808 may be used. A limit below
    // the present height leaves the window as it is.
    const int grown = std::min<int>(height + DialogUnitsToPixelsY(window, 80),
                                    (workArea.bottom - workArea.top) * 7 / 9);
    if (grown >= height)
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, grown, SWP_NOMOVE | SWP_NOZORDER);
}

HFONT MakeBoldFont(HFONT font)
{
    LOGFONTA description = {};
    // A null result is tolerated: WM_SETFONT with a null font selects the system font, and
    // WM_DESTROY skips the deletion.
    if (!GetObjectA(font, sizeof description, &description))
        return nullptr;
    description.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&description);
}

// Anchors the lower controls by their distance from the bottom in dialog units, stacked from the
// buttons at 7 up to the replace choice. They keep their place at the bottom while the agreement
// takes up any change in height.
void RegisterLowerLayout(bool listShown, int listHeight)
{
    AnchorLayout& layout = *g_window.layout;
    const int F = AnchorLayout::Free;
    layout.AddRule(IDOK, F, F, F, 7);
    layout.AddRule(IDCANCEL, F, F, F, 7);
    layout.AddRule(IDC_SEPARATOR_BUTTONS, 1, F, 1, 27, true, true);
    layout.AddRule(IDC_RUN_CONTROL_PANEL, F, F, F, 32);
    layout.AddRule(IDC_LOCATION_LINK, F, F, F, 47);
    layout.AddRule(IDC_LOCATION, 50, F, 7, 47);
    layout.AddRule(IDC_NEW_NAMED_SITE, F, F, F, 64);
    layout.AddRule(IDC_NAME_PREFIX, F, F, F, 64);
    layout.AddRule(IDC_SITE_NAME, 157, F, 7, 64);
    layout.AddRule(IDC_NEW_DEFAULT_SITE, F, F, F, 76);
    layout.AddRule(IDC_NEW_SITE, F, F, F, 88);
    // The list stands 100 units above the bottom, so a height of 40 puts the replace choice at
    // 140; without a list it moves down to 100. Initialise computes the same value for the
    // controls above, and the two must agree.
    const int x = listShown ? 100 + listHeight : 100;
    // Repainted with its background after a move: the list view paints only
    // its rows, and the area beside them kept what was there before.
    if (listShown)
        layout.AddRule(IDC_SITE_LIST, F, F, F, 100, true, true);
    layout.AddRule(IDC_REPLACE_SITE, F, F, F, x);
}

// Keeps the two buttons around the middle: Install ends 3 units left of it,
// Cancel starts 2 units right of it.
void CentreButtons(HWND window, int clientWidth)
{
    // In a client width of 600, Install's right edge lies 300 pixels plus 3 units from the right
    // side, and Cancel's left edge 300 plus 2 units from the left. These window rules free the
    // vertical edges, which the id rules of the same buttons pin. Adding them again replaces the
    // previous ones.
    const int half = clientWidth / 2;
    g_window.layout->AddRule(GetDlgItem(window, IDOK), AnchorLayout::Free, AnchorLayout::Free,
                             half + DialogUnitsToPixelsX(window, 3), AnchorLayout::Free);
    g_window.layout->AddRule(GetDlgItem(window, IDCANCEL), half + DialogUnitsToPixelsX(window, 2),
                             AnchorLayout::Free, AnchorLayout::Free, AnchorLayout::Free);
}

void Initialise(HWND window, InstallerWindowParams* params)
{
    // 1.
    g_window = WindowState();
    g_window.params = params;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(params));
    const std::string initialLocation = params->installDir;
    // 2.
    g_window.dialogFont = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    g_window.boldFont.reset(MakeBoldFont(g_window.dialogFont));
    // 3 to 6.
    SetWindowIcons(window);
    GrowWindow(window);
    CenterWindow(window, CenterOn::WorkArea);
    SetWindowTextA(window, (std::string(ProductName) + " " + ProductVersion + " Installer").c_str());
    // 7.
    MakeCommandLink(GetDlgItem(window, IDC_PACKAGE_LINK));
    MakeUrlLink(GetDlgItem(window, IDC_WEB_LINK), ProductWebAddress);
    // 8.
    HWND eula = GetDlgItem(window, IDC_EULA);
    SendMessageA(eula, EM_SETBKGNDCOLOR, 0, EulaBackgroundColor(window));
    StreamTextIn(eula, AnsiToWide(LoadTextResource(IDR_EULA_RTF)), TextFormat::Rtf);
    AttachDocumentView(eula);
    // 9 to 11.
    CheckDlgButton(window, IDC_ACCEPT, params->acceptEULA ? BST_CHECKED : BST_UNCHECKED);
    MakeCommandLink(GetDlgItem(window, IDC_LOCATION_LINK));
    CheckDlgButton(window, IDC_RUN_CONTROL_PANEL, params->runControlPanel ? BST_CHECKED : BST_UNCHECKED);
    // 12.
    g_window.layout = std::make_shared<AnchorLayout>(window);
    // 13: a new default site cannot be installed beside an existing one.
    const bool defaultSitePresent = std::any_of(Sites().begin(), Sites().end(), IsDefaultSite);
    if (defaultSitePresent) {
        CheckRadioButton(window, IDC_NEW_DEFAULT_SITE, IDC_NEW_NAMED_SITE, IDC_NEW_NAMED_SITE);
        HWND defaultChoice = GetDlgItem(window, IDC_NEW_DEFAULT_SITE);
        SetWindowLongA(defaultChoice, GWL_STYLE,
                       GetWindowLongA(defaultChoice, GWL_STYLE) & ~LONG(WS_GROUP | WS_TABSTOP));
        EnableWindow(defaultChoice, FALSE);
    }
    // 14.
    const bool listShown = !Sites().empty();
    int listHeight = 0;
    if (listShown) {
        listHeight = SetUpSiteList(window);
    } else {
        ShowWindow(GetDlgItem(window, IDC_SITE_LIST), SW_HIDE);
        EnableWindow(GetDlgItem(window, IDC_REPLACE_SITE), FALSE);
    }
    RegisterLowerLayout(listShown, listHeight);
    // 15.
    const int x = listShown ? 100 + listHeight : 100;
    const int F = AnchorLayout::Free;
    AnchorLayout& layout = *g_window.layout;
    layout.AddRule(IDC_SEPARATOR_CHOICES, 1, F, 1, x + 16, true, true);
    layout.AddRule(IDC_ACCEPT, F, F, F, x + 20);
    layout.AddRule(IDC_EULA, 7, 23, 7, x + 35);
    layout.AddRule(IDC_SEPARATOR_TOP, 1, 18, 1, F, true, true);
    layout.AddRule(IDC_PACKAGE_LINK, 7, 5, F, F);
    layout.AddRule(IDC_WEB_LINK, F, 5, 7, F);
    RECT client;
    GetClientRect(window, &client);
    CentreButtons(window, client.right);
    layout.Apply(window);
    AttachBehavior(window, g_window.layout);
    // 16.
    g_window.packageTemplate = PackageContentsTemplate();
    // 17 and 18.
    ApplyAcceptanceLook(window);
    SetFocus(params->acceptEULA ? GetDlgItem(window, IDC_LOCATION) : eula);
    // 19: the driver's location, adopted by the change notification.
    // The edit control may not notify when its text stays the same; adopting
    // the same location twice changes nothing.
    ShowLocation(window, initialLocation);
    RefreshChoices(window, true);
}

LRESULT OnListNotification(HWND window, NMHDR* header)
{
    if (header->code == LVN_ITEMCHANGED) {
        NMLISTVIEW* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Clearing the selection below raises this notification again, but then without
        // LVIS_SELECTED in the new state, so the recursion ends here.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) {
            const int old = g_window.selectedSiteIndex;
            g_window.selectedSiteIndex = change->iItem;
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED;
            SendMessageA(header->hwndFrom, LVM_SETITEMSTATE, change->iItem, reinterpret_cast<LPARAM>(&item));
            // The highlight is drawn from selectedSiteIndex, so the row that lost it and the row
            // that gained it both need a repaint.
            if (old >= 0)
                SendMessageA(header->hwndFrom, LVM_REDRAWITEMS, old, old);
            SendMessageA(header->hwndFrom, LVM_REDRAWITEMS, change->iItem, change->iItem);
            // Unguarded selections, such as a click, replace the location, and the edit's change
            // notification then adopts it. Guarded ones come from code that has already settled
            // the location.
            if (!g_window.updateGuard && change->iItem >= 0 && change->iItem < static_cast<int>(Sites().size())) {
                CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_REPLACE_SITE);
                ShowLocation(window, Sites()[change->iItem].installDir);
            }
        }
        return 0;
    }
    if (header->code == NM_CUSTOMDRAW) {
        NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        // The control reports single rows for drawing only when this stage asks for it.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
            static_cast<int>(draw->nmcd.dwItemSpec) == g_window.selectedSiteIndex) {
            draw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            draw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
        return CDRF_DODEFAULT;
    }
    return 0;
}

void OnCommand(HWND window, int id, int code)
{
    const bool editChanged = code == EN_CHANGE;
    const bool clicked = code == BN_CLICKED;
    switch (id) {
    case IDC_LOCATION:
        if (editChanged && !g_window.updateGuard)
            RefreshChoices(window, true);
        break;
    case IDC_SITE_NAME:
        if (editChanged && !g_window.updateGuard)
            ChooseNamedSite(window);
        break;
    case IDC_ACCEPT:
        if (clicked) {
            g_window.params->acceptEULA = IsChecked(window, IDC_ACCEPT);
            ApplyAcceptanceLook(window);
            RefreshChoices(window, false);
        }
        break;
    case IDC_REPLACE_SITE:
        if (clicked)
            ChooseReplace(window);
        break;
    case IDC_NEW_SITE:
        if (clicked) {
            SetInstallCaption(window, "Install");
            if (g_window.updateGuard)
                break;
            if (IsChecked(window, IDC_NEW_NAMED_SITE))
                ApplyNamedSiteChoice(window);
            else if (IsChecked(window, IDC_NEW_DEFAULT_SITE))
                ApplyDefaultSiteChoice(window);
            else
                RefreshChoices(window, false);
        }
        break;
    case IDC_NEW_DEFAULT_SITE:
        if (clicked) {
            CheckRadioButton(window, IDC_REPLACE_SITE, IDC_NEW_SITE, IDC_NEW_SITE);
            SetInstallCaption(window, "Install");
            if (!g_window.updateGuard)
                ApplyDefaultSiteChoice(window);
        }
        break;
    case IDC_NEW_NAMED_SITE:
        if (clicked)
            ChooseNamedSite(window);
        break;
    case IDC_LOCATION_LINK:
        if (clicked)
            BrowseForLocation(window);
        break;
    case IDC_PACKAGE_LINK:
        if (clicked)
            OpenPackageWindow(window);
        break;
    case IDOK:
        // Enter reaches here even while Install is disabled.
        if (clicked && IsWindowEnabled(GetDlgItem(window, IDOK))) {
            // A location the run would refuse is refused here, over the
            // window, which stays as it is: the run would have ended.
            if (std::optional<LocationRefusal> refusal = RefuseLocation(g_window.params->installDir)) {
                // Through the one box path, so the run's log has it too.
                const HWND previousOwner = MessageBoxOwner();
                SetMessageBoxOwner(window);
                ShowBox(refusal->text, refusal->caption, MB_ICONERROR);
                SetMessageBoxOwner(previousOwner);
                break;
            }
            g_window.params->runControlPanel = IsChecked(window, IDC_RUN_CONTROL_PANEL);
            EndDialog(window, 1);
        }
        break;
    case IDCANCEL:
        if (clicked)
            EndDialog(window, 2);
        break;
    }
}

// A dialog procedure returns only whether it handled a message. The list gets its answer through
// DWLP_MSGRESULT, without which the custom-draw codes would not reach it.
INT_PTR Reply(HWND window, LRESULT result)
{
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialise(window, reinterpret_cast<InstallerWindowParams*>(lParam));
        return FALSE;  // the focus is set
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom != IDC_SITE_LIST)
            return FALSE;
        return Reply(window, OnListNotification(window, header));
    }
    case WM_SIZE:
        // Before the layout (attached to this window) applies its rules.
        if (wParam != SIZE_MINIMIZED && g_window.layout) {
            CentreButtons(window, LOWORD(lParam));
            InvalidateRect(window, nullptr, FALSE);
        }
        return FALSE;
    case WM_GETMINMAXINFO:
        LimitTrackSize(window, 240, 240, reinterpret_cast<MINMAXINFO*>(lParam));
        return TRUE;
    case PackageWindowDestroyed:
        g_window.packageWindow = nullptr;
        return TRUE;
    case WM_DESTROY:
        g_window.packageTemplate.reset();
        g_window.boldFont.reset();
        return FALSE;
    }
    return FALSE;
}

// Stops exceptions from passing through the system's dialog code, which is not built to carry
// them. The exception is kept, the dialog ends, and OpenInstallerWindow throws it again.
INT_PTR CALLBACK InstallerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        KeepWindowFailure(std::current_exception());
        EndDialog(window, 0);
        return TRUE;
    }
}

}  // namespace

int OpenInstallerWindow(InstallerWindowParams& params)
{
    // The rich-edit window class has to be registered before the dialog is created, or creating
    // the agreement control would fail and the dialog with it.
    RIDez::LoadRichEditLibrary();
    RIDez::LoadControlDrawingLibrary();
    InitCommonControls();
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_INSTALLER_WINDOW), nullptr,
                                     InstallerWindowProc, reinterpret_cast<LPARAM>(&params));
    // g_window outlives the dialog, so it gives up its share of the layout and its pointer to the
    // caller's params here.
    g_window.layout.reset();
    g_window.params = nullptr;
    // A kept failure takes precedence over the result, so the caller sees the exception and not
    // the 0.
    RethrowWindowFailure();
    return static_cast<int>(result);
}
