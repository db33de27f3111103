/*
 * Translates between the command text of an Uninstall entry and the entries the uninstaller works
 * off. ParseParams splits the text and looks each name up through CommandKindOf, and CommandText
 * turns an entry back into text. Both directions rest on one table, so a kind without a row can be
 * neither read nor written.
 */
#include "uninst/UninstParam.h"

#include "ZeDezOva/TextConversion.h"

#include <cwchar>

namespace {

struct KindName {
    const wchar_t* name;
    DWORD kind;
};

const KindName kKindNames[] = {
    {L"-execNow", ExecNow},         {L"-shareResWith", ShareResWith}, {L"-unregSvc", UnregSvc},
    {L"-unregSvr", UnregSvr},       {L"-delMainFile", DelMainFile},   {L"-delRegValue", DelRegValue},
    {L"-delRegKey", DelRegKey},     {L"-delFile", DelFile},           {L"-delDir", DelDir},
    {L"-schdlDelFile", SchdlDelFile}, {L"-schdlDelDir", SchdlDelDir}, {L"-rstFileAssoc", RstFileAssoc},
    {L"-prevFileAssoc", PrevFileAssoc}, {L"-rstDirAcl", RstDirAcl},
};

}  // namespace

DWORD CommandKindOf(const std::wstring& name)
{
    for (const KindName& entry : kKindNames) {
        if (_wcsicmp(name.c_str(), entry.name) == 0)
            return entry.kind;
    }
    return 0;
}

std::string CommandText(const UninstCommand& command)
{
    // DelOwnEntry has no row in the table; without this mapping the command would vanish from the
    // text.
    const DWORD kind = command.kind == DelOwnEntry ? DelRegKey : command.kind;
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind)
            return " \"" + WideToAnsi(entry.name) + "=" + command.argument + "\"";
    }
    return std::string();
}

void UninstParam::Append(DWORD kind, const std::string& argument)
{
    m_entries.push_back(UninstCommand{kind, argument, false});
}

// The grammar is the one the installer writes, "-name=value" with or without
// double quotes around the whole command, read leniently: a value whose
// closing quote is missing runs to the end of the text.
bool UninstParam::ParseParams(const std::string& ansiText)
{
    const std::wstring text = AnsiToWide(ansiText);
    // Collected apart from m_entries, so that a return of false further down cannot leave half a
    // text in the list.
    std::vector<UninstCommand> parsed;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && text[pos] == L' ')
            ++pos;
        if (pos == text.size())
            break;
        // The opening quote decides what ends the value. "-delFile=C:\a b" in quotes gives C:\a b;
        // without them the value stops at C:\a, and the b left over has no '=', so the whole text
        // is refused.
        bool quoted = text[pos] == L'"';
        if (quoted)
            ++pos;
        const wchar_t* nameEnds = quoted ? L"=\"" : L"= ";
        size_t nameEnd = text.find_first_of(nameEnds, pos);
        if (nameEnd == std::wstring::npos)
            return false;
        if (nameEnd > pos && (text[nameEnd - 1] == L'"' || text[nameEnd - 1] == L' '))
            return false;
        std::wstring name = text.substr(pos, nameEnd - pos);
        pos = nameEnd + 1;
        // A text that ends right after the '=' is refused, while a quoted command with nothing
        // before its closing quote gets an empty argument.
        if (pos >= text.size())
            return false;
        size_t valueEnd = text.find(quoted ? L'"' : L' ', pos);
        if (valueEnd == std::wstring::npos)
            valueEnd = text.size();
        std::wstring value = text.substr(pos, valueEnd - pos);
        pos = valueEnd < text.size() ? valueEnd + 1 : valueEnd;
        if (DWORD kind = CommandKindOf(name))
            parsed.push_back(UninstCommand{kind, WideToAnsi(value), false});
    }
    m_entries.insert(m_entries.end(), parsed.begin(), parsed.end());
    return true;
}
