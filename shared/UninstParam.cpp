#include "shared/UninstParam.h"

#include "ZeDezOva/TextConversion.h"

void UninstParam::Append(CommandKind kind, const std::string& argument)
{
    m_entries.push_back(UninstCommand{kind, argument, false});
}

// The grammar is the one the installer writes, "-name=value" with or without
// double quotes around the whole command, read leniently: a value whose
// closing quote is missing runs to the end of the text.
bool UninstParam::ParseParams(const std::string& ansiText)
{
    const std::wstring text = AnsiToWide(ansiText);
    std::vector<UninstCommand> parsed;
    std::vector<std::string> unrecognized;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && text[pos] == L' ')
            ++pos;
        if (pos == text.size())
            break;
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
        if (pos >= text.size())
            return false;
        size_t valueEnd = text.find(quoted ? L'"' : L' ', pos);
        if (valueEnd == std::wstring::npos)
            valueEnd = text.size();
        std::wstring value = text.substr(pos, valueEnd - pos);
        pos = valueEnd < text.size() ? valueEnd + 1 : valueEnd;
        if (CommandKind kind = UndoCommands::KindOf(name))
            parsed.push_back(UninstCommand{kind, WideToAnsi(value), false});
        else
            unrecognized.push_back(WideToAnsi(name + L"=" + value));
    }
    m_entries.insert(m_entries.end(), parsed.begin(), parsed.end());
    m_unrecognized.insert(m_unrecognized.end(), unrecognized.begin(), unrecognized.end());
    return true;
}
