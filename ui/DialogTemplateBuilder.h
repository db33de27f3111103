// A dialog template built in memory: the DLGTEMPLATE header (18 bytes), the
// menu, class and title words and, with DS_SETFONT, the point size and face
// name. No items follow; the dialog creates its controls itself. The bytes
// serve CreateDialogIndirectParamA.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DialogTemplateBuilder {
public:
    // DS_SETFONT is cleared from the style until SetFont adds the font.
    DialogTemplateBuilder(DWORD style, DWORD extendedStyle, WORD itemCount, short x, short y, short cx, short cy);

    void SetTitle(const std::wstring& title);
    void SetFont(WORD pointSize, const std::wstring& faceName);

    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    // DWORD-aligned, as the dialog functions require.
    const DLGTEMPLATE* Template() const;

private:
    DWORD Style() const;
    void SetStyle(DWORD style);
    size_t TitleOffset() const { return sizeof(DLGTEMPLATE) + 2 * sizeof(WORD); }
    size_t TitleEnd() const;

    std::vector<BYTE> m_bytes;
    mutable std::vector<DWORD> m_aligned;
};
