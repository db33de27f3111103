#include "uninst/UninstLog.h"

#include "uninst/UninstTexts.h"

#include "installer/common/BoxText.h"
#include "installer/common/Console.h"
#include "installer/common/RunLog.h"

#include <commctrl.h>

#include <vector>

namespace {

// Room for the row's icon and a margin: the column grows when a text with
// these pixels added does not fit.
const int kRowIconAllowance = 26;

}  // namespace

void UninstLog::Write(const std::string& text, Severity severity) const
{
    const char* prefix = severity == Severity::Warning ? "Warning: " : severity == Severity::Error ? "ERROR: " : "";
    if (m_unattended) {
        // The installer's own console path, which logs the line too: the
        // installer cleans up after a killed run with this log, and its
        // progress window shows the console's lines.
        WriteLine(m_linePrefix + prefix + text);
        return;
    }
    // The row's icon tells the severity; the line prefix stays, since it
    // says which run's work the line is (a cleaned-up killed installation's).
    if (m_listView) {
        RunLog::Instance().Line(m_linePrefix + prefix + text);
        AppendRow(m_linePrefix + text, severity);
        return;
    }
    ShowBox(nullptr, text, severity);
}

void UninstLog::ShowBox(HWND owner, const std::string& text, Severity severity) const
{
    UINT icon = severity == Severity::Warning ? MB_ICONWARNING
                : severity == Severity::Error ? MB_ICONERROR
                                              : MB_ICONINFORMATION;
    const std::string caption = m_caption.empty() ? UninstText::DefaultCaption : m_caption;
    RunLog::Instance().Box(caption, m_linePrefix + text);
    MessageBoxA(owner, FitBoxText(m_linePrefix + text).c_str(), caption.c_str(), MB_OK | icon);
}

void UninstLog::AppendRow(const std::string& text, Severity severity) const
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(SendMessageA(m_listView, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = buffer.data();
    item.iImage = static_cast<int>(severity);
    int row = static_cast<int>(SendMessageA(m_listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    int width = static_cast<int>(SendMessageA(m_listView, LVM_GETSTRINGWIDTHA, 0,
                                              reinterpret_cast<LPARAM>(buffer.data()))) +
                kRowIconAllowance;
    if (width > static_cast<int>(SendMessageA(m_listView, LVM_GETCOLUMNWIDTH, 0, 0)))
        SendMessageA(m_listView, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
    if (row >= 0)
        SendMessageA(m_listView, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}
