/*
 * Keeps the whole template in one byte vector and splices texts in and out at offsets found by
 * scanning for their terminators. The title has a fixed offset because the menu and class words
 * before it stay zero, and font data begins where the title ends. Template copies the bytes into
 * aligned storage for the dialog functions.
 */
#include "ui/DialogTemplateBuilder.h"

#include <cstring>

namespace {

void InsertWideText(std::vector<BYTE>& bytes, size_t at, const std::wstring& text)
{
    std::vector<BYTE> encoded;
    for (wchar_t c : text) {
        encoded.push_back(static_cast<BYTE>(c & 0xFF));
        encoded.push_back(static_cast<BYTE>((c >> 8) & 0xFF));
    }
    encoded.push_back(0);
    encoded.push_back(0);
    bytes.insert(bytes.begin() + at, encoded.begin(), encoded.end());
}

// Offset just after the zero-terminated UTF-16 text starting at `at`.
size_t WideTextEnd(const std::vector<BYTE>& bytes, size_t at)
{
    while (at + 1 < bytes.size() && (bytes[at] || bytes[at + 1]))
        at += 2;
    return at + 2;
}

}  // namespace

// The three zero words behind the header mean no menu, the default dialog class and an empty
// title, so the template is well formed before any setter runs.
DialogTemplateBuilder::DialogTemplateBuilder(DWORD style, DWORD extendedStyle, WORD itemCount, short x, short y,
                                             short cx, short cy)
    : m_bytes(sizeof(DLGTEMPLATE) + 3 * sizeof(WORD), 0)
{
    static_assert(sizeof(DLGTEMPLATE) == 18, "DLGTEMPLATE is packed to 18 bytes");
    DLGTEMPLATE header = {};
    header.style = style & ~DWORD(DS_SETFONT);
    header.dwExtendedStyle = extendedStyle;
    header.cdit = itemCount;
    header.x = x;
    header.y = y;
    header.cx = cx;
    header.cy = cy;
    std::memcpy(m_bytes.data(), &header, sizeof header);
}

DWORD DialogTemplateBuilder::Style() const
{
    DWORD style;
    // The style is the first member of DLGTEMPLATE, hence offset 0.
    std::memcpy(&style, m_bytes.data(), sizeof style);
    return style;
}

void DialogTemplateBuilder::SetStyle(DWORD style) { std::memcpy(m_bytes.data(), &style, sizeof style); }

size_t DialogTemplateBuilder::TitleEnd() const { return WideTextEnd(m_bytes, TitleOffset()); }

void DialogTemplateBuilder::SetTitle(const std::wstring& title)
{
    size_t end = TitleEnd();
    // Font data behind the title shifts with the erase and insert, so SetTitle may run before or
    // after SetFont.
    m_bytes.erase(m_bytes.begin() + TitleOffset(), m_bytes.begin() + end);
    InsertWideText(m_bytes, TitleOffset(), title);
}

void DialogTemplateBuilder::SetFont(WORD pointSize, const std::wstring& faceName)
{
    size_t fontAt = TitleEnd();
    // The style bit records whether a point size and face name are already there and must be
    // removed first.
    if (Style() & DS_SETFONT) {
        size_t faceEnd = WideTextEnd(m_bytes, fontAt + sizeof(WORD));
        m_bytes.erase(m_bytes.begin() + fontAt, m_bytes.begin() + faceEnd);
    }
    SetStyle(Style() | DS_SETFONT);
    // The name goes in first; inserting the size at the same offset then pushes the name behind
    // it.
    InsertWideText(m_bytes, fontAt, faceName);
    m_bytes.insert(m_bytes.begin() + fontAt, {static_cast<BYTE>(pointSize & 0xFF), static_cast<BYTE>(pointSize >> 8)});
}

const DLGTEMPLATE* DialogTemplateBuilder::Template() const
{
    // Rounds up to whole DWORDs: 24 bytes take 6, 26 take 7. A later call refills this storage, so
    // an earlier pointer must not be kept.
    m_aligned.assign((m_bytes.size() + 3) / 4, 0);
    std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
    return reinterpret_cast<const DLGTEMPLATE*>(m_aligned.data());
}
