/*
 * Parses a command line in two passes over the same text: the constructor finds where each
 * argument starts and ends, then Unescape removes its quoting and AddToken files it as a word or
 * an option. Entries sit in one vector, and the positional list and the option map hold indices
 * into it, so entries must not be removed or reordered. Queries mark entries as consumed, which is
 * why CheckAllUsed belongs after the last of them.
 */
#include "installer/common/CmdLine.h"

#include "ZeDezOva/TextConversion.h"
#include "installer/common/FrontEndTexts.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\t' || c == L' '; }

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

// Names that differ only in ASCII case are equivalent, so the map holds "Force" and "force" under
// one key. When one name is the beginning of the other, the shorter sorts first.
bool CmdLine::NameLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        wchar_t ca = FoldAscii(a[i]), cb = FoldAscii(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

CmdLine::CmdLine(const std::wstring& source, DWORD flags) : m_source(source), m_flags(flags)
{
    const DWORD length = static_cast<DWORD>(m_source.size());
    DWORD tokenStart = 0;
    bool inQuotes = false;
    for (DWORD p = 0; p < length; ++p) {
        wchar_t c = m_source[p];
        if (c == L'"') {
            // An escaped quote is part of the text and leaves the quoting as it was;
            // the backslashes are counted only within the current token.
            bool escaped = false;
            if ((m_flags & EscapeBackslash) && p > tokenStart) {
                DWORD backslashes = 0;
                for (DWORD q = p; q > tokenStart && m_source[q - 1] == L'\\'; --q)
                    ++backslashes;
                // Backslashes pair up from the left, so an odd run leaves one to escape the quote:
                // \" is escaped, while \\" is a backslash pair and a real quote. Unescape must
                // reach the same verdict, or the boundaries and the text would disagree.
                escaped = (backslashes % 2) == 1;
            }
            if (!escaped)
                inQuotes = !inQuotes;
        } else if (!inQuotes && IsSeparator(c)) {
            // Adjacent separators give an empty range, which adds no token.
            if (p > tokenStart)
                AddToken(tokenStart, p);
            tokenStart = p + 1;
        }
    }
    // The last argument has no separator after it. An unclosed quote also ends up here, with its
    // blanks inside the token.
    if (length > tokenStart)
        AddToken(tokenStart, length);
}

// The quote memory is armed only by a dropped quote that closes a quoted part.
// So a quote directly after a closing quote is literal ("a""b" gives a"b),
// while an argument that is only "" (an opening and a closing quote) comes out
// empty and is discarded, as launchers that pass an empty argument expect.
std::wstring CmdLine::Unescape(DWORD start, DWORD end) const
{
    const bool escapeBackslash = (m_flags & EscapeBackslash) != 0;
    const bool doubleQuote = (m_flags & DoubleQuote) != 0;
    std::wstring text;
    bool escapePending = false;  // the last character copied was a backslash that may escape
    bool afterClosingQuote = false;
    bool inQuotes = false;
    for (DWORD i = start; i < end; ++i) {
        wchar_t c = m_source[i];
        if (c == L'\\') {
            // The first backslash of the pair is in the text already, so the second is dropped.
            if (escapePending) {
                escapePending = false;
                continue;
            }
            text += c;
            afterClosingQuote = false;
            escapePending = escapeBackslash;
        } else if (c == L'"') {
            if (escapePending) {
                // The escaping backslash was copied before the quote was seen; the quote now
                // replaces it.
                text.back() = L'"';
                escapePending = false;
                afterClosingQuote = false;
            } else if (doubleQuote && afterClosingQuote) {
                // The tokenizer counted this quote as reopening the quoted part.
                text += c;
                afterClosingQuote = false;
                // The next quote must close the part again. Four quotes in a row thus give one:
                // open, close, literal, close.
                inQuotes = true;
            } else {
                inQuotes = !inQuotes;
                afterClosingQuote = doubleQuote && !inQuotes;
            }
        } else {
            text += c;
            escapePending = false;
            afterClosingQuote = false;
        }
    }
    return text;
}

void CmdLine::AddToken(DWORD start, DWORD end)
{
    std::wstring text = Unescape(start, end);
    if (text.empty())
        return;
    // The test sees the unquoted text, so "-force" in quotes is still an option. A lone "-" or "/"
    // is a positional word.
    bool isOption = text.size() > 1 && (text[0] == L'-' || (text[0] == L'/' && (m_flags & SlashPrefix)));
    if (!isOption) {
        Entry word;
        word.start = start;
        word.end = end;
        word.name = text;
        m_positionals.push_back(m_entries.size());
        m_entries.push_back(word);
        return;
    }
    // Only the first "=" splits, so -settings=a=b has the value a=b. It cannot be at index 0,
    // which holds the prefix, so equals - 1 does not underflow.
    size_t equals = text.find(L'=');
    std::wstring name = text.substr(1, equals == std::wstring::npos ? std::wstring::npos : equals - 1);
    bool hasValue = equals != std::wstring::npos;
    std::wstring value = hasValue ? text.substr(equals + 1) : std::wstring();

    auto found = m_options.find(name);
    if (found != m_options.end()) {
        Entry& existing = m_entries[found->second];
        // The form is replaced along with the value: -force=1 followed by -force ends as a plain
        // switch.
        existing.hasValue = hasValue;
        existing.value = value;
        return;
    }
    Entry option;
    option.start = start;
    option.end = end;
    option.name = name;
    option.hasValue = hasValue;
    option.value = value;
    m_options.emplace(name, m_entries.size());
    m_entries.push_back(option);
}

// The pointer stays good after construction, since only the constructor adds entries and a growing
// vector would move them.
const CmdLine::Entry* CmdLine::FindOption(const std::wstring& name) const
{
    auto found = m_options.find(name);
    return found == m_options.end() ? nullptr : &m_entries[found->second];
}

CmdLine::Entry* CmdLine::FindOption(const std::wstring& name)
{
    auto found = m_options.find(name);
    return found == m_options.end() ? nullptr : &m_entries[found->second];
}

bool CmdLine::HasSwitch(const std::wstring& name, bool consume)
{
    Entry* entry = FindOption(name);
    // An option given in the wrong form stays unconsumed, so CheckAllUsed reports "force=1" when
    // only the switch was asked for.
    if (!entry || entry->hasValue)
        return false;
    if (consume)
        entry->consumed = true;
    return true;
}

bool CmdLine::GetParam(const std::wstring& name, std::wstring& value, bool consume)
{
    Entry* entry = FindOption(name);
    // On false, value keeps what the caller put there, so a default set beforehand survives.
    if (!entry || !entry->hasValue)
        return false;
    if (consume)
        entry->consumed = true;
    value = entry->value;
    return true;
}

bool CmdLine::HasSwitch(const std::string& name, bool consume) { return HasSwitch(AnsiToWide(name), consume); }

bool CmdLine::GetParam(const std::string& name, std::string& value, bool consume)
{
    std::wstring wide;
    if (!GetParam(AnsiToWide(name), wide, consume))
        return false;
    // With consume set, the option is already marked as used when this throws.
    if (!WideToAnsiExact(wide, value))
        throw Err(UnrepresentableParameterText(name, GetACP()));
    return true;
}

bool CmdLine::IsHelpRequested() const
{
    for (const wchar_t* name : {L"?", L"h", L"help"}) {
        const Entry* entry = FindOption(name);
        if (entry && !entry->hasValue)
            return true;
    }
    return false;
}

std::vector<size_t> CmdLine::OptionsInNameOrder() const
{
    std::vector<size_t> order;
    for (const auto& option : m_options)
        order.push_back(option.second);
    return order;
}

void CmdLine::CheckAllUsed(bool includeProgramPath) const
{
    std::wstring message;
    auto addLine = [&message](const std::wstring& line) {
        if (!message.empty())
            message += L'\n';
        message += line;
    };
    // Index 0 is taken to be the program path, so the source must begin with it.
    for (size_t i = includeProgramPath ? 0 : 1; i < m_positionals.size(); ++i) {
        const Entry& word = m_entries[m_positionals[i]];
        if (!word.consumed)
            addLine(InvalidCommandOptionText(word.name));
    }
    for (const auto& option : m_options) {
        const Entry& entry = m_entries[option.second];
        if (!entry.consumed)
            addLine(InvalidCommandParameterText(entry.name, entry.hasValue, entry.value));
    }
    // All complaints travel in one exception, one per line, so the user sees every unused argument
    // at once.
    if (!message.empty())
        throw Err(message);
}
