// The command line as the installer and the uninstaller read it: the wide text
// from GetCommandLineW split into positional words and options ("-name",
// "-name=value", and with SlashPrefix "/name"). Queries mark what they used,
// so that CheckAllUsed can report every word and option nobody asked for.
#pragma once

#include "ZeDezOva/Exceptions.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// Owns the source text and everything parsed from it. Option names compare
// case-insensitively (ASCII letters folded); when an option is given twice the
// last occurrence's value wins and the entry keeps the first one's range.
class CmdLine {
public:
    enum Flag : DWORD {
        EscapeBackslash = 1,  // \" is a literal quote; \\ stands for one backslash
        DoubleQuote = 2,      // a quote right after a closing quote is literal: "a""b" is a"b
        SlashPrefix = 4,      // "/name" is an option like "-name"
    };
    static constexpr DWORD InstallerFlags = EscapeBackslash | DoubleQuote | SlashPrefix;

    // A command-line error: missing, mismatching or unused parameters.
    class Err : public TException {
    public:
        explicit Err(const std::string& message) : TException(message) {}
        explicit Err(const std::wstring& message) : TException(message) {}
    };

    struct Entry {
        DWORD start = 0;        // index of the raw argument's first character in the source
        DWORD end = 0;          // index one past its last character
        bool consumed = false;
        std::wstring name;      // a positional word's whole text, an option's text up to "="
        bool hasValue = false;  // an "=" was present
        std::wstring value;     // after the first "=", possibly empty
    };

    CmdLine(const std::wstring& source, DWORD flags);

    // True when the option exists without a value; "force=1" is not the switch "force".
    bool HasSwitch(const std::wstring& name, bool consume);
    // True when the option exists with a value, an empty one included.
    bool GetParam(const std::wstring& name, std::wstring& value, bool consume);
    // The same with 8-bit names and values in the ANSI code page. A value
    // the code page cannot hold as it is throws Err: converted with best
    // fit it would name another path.
    bool HasSwitch(const std::string& name, bool consume);
    bool GetParam(const std::string& name, std::string& value, bool consume);

    bool HasAnyOption() const { return !m_options.empty(); }
    // The program path included.
    size_t PositionalCount() const { return m_positionals.size(); }
    // "?", "h" or "help" given as a switch; consumes nothing.
    bool IsHelpRequested() const;
    // Throws Err listing every unconsumed positional word (the program path only
    // when includeProgramPath), then every unconsumed option in name order.
    void CheckAllUsed(bool includeProgramPath) const;

    const std::wstring& Source() const { return m_source; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Entry indices of the positional words in command-line order.
    const std::vector<size_t>& Positionals() const { return m_positionals; }
    // Entry indices of the options in name order.
    std::vector<size_t> OptionsInNameOrder() const;

private:
    struct NameLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };

    void AddToken(DWORD start, DWORD end);
    std::wstring Unescape(DWORD start, DWORD end) const;
    const Entry* FindOption(const std::wstring& name) const;
    Entry* FindOption(const std::wstring& name);

    std::wstring m_source;
    DWORD m_flags;
    std::vector<Entry> m_entries;
    std::vector<size_t> m_positionals;
    std::map<std::wstring, size_t, NameLess> m_options;
};
