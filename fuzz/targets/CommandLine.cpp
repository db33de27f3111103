// The command line: the tokenizer takes any text under every combination of
// its flags without a fault and with entries inside the source; an argument
// quoted with QuoteArgument comes back unchanged through the reader the
// server program uses (the system's rules, read here by a reference reading
// below) and through ours; the registered uninstaller's path comes back out
// of the UninstallString the registration writes.
#include "installer/QuoteArgument.h"
#include "installer/common/CmdLine.h"
#include "installer/common/UninstallEntry.h"

#include "ZeDezOva/TextConversion.h"
#include "targets/FuzzCheck.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The system's reading of the arguments after the program name: blanks and
// tabs outside quotes separate; 2n backslashes before a quote give n and the
// quote opens or closes; 2n+1 give n and a literal quote; backslashes before
// anything else are literal. (QuoteArgument never writes two quotes in a
// row, the one case where readers of these rules differ.)
std::vector<std::string> SystemArguments(const std::string& line)
{
    std::vector<std::string> args;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size())
            return args;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\')
                ++backslashes, ++i;
            if (i < line.size() && line[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    arg += '"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(backslashes, '\\');
                if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_fuzzAnsiCodePage = 1252;
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    const std::wstring wide = AnsiToWide(text);

    for (DWORD flags = 0; flags < 8; ++flags) {
        CmdLine line(wide, flags);
        for (const CmdLine::Entry& entry : line.Entries())
            FUZZ_CHECK(entry.start < entry.end && entry.end <= wide.size());
        std::string value;
        try {
            line.GetParam(std::string("installDir"), value, false);
        } catch (const CmdLine::Err&) {
        }
    }

    if (!text.empty()) {
        const std::string quoted = QuoteArgument(text);
        const std::vector<std::string> args = SystemArguments("-settingsFile=" + quoted);
        FUZZ_CHECK(args.size() == 1 && args[0] == "-settingsFile=" + text);

        // Our reader takes every "\\" as one backslash, so a text with two
        // backslashes in a row cannot come back through it; the installer
        // hands such texts only to the system's reader.
        if (text.find("\\\\") == std::string::npos) {
            CmdLine ours(L"p.exe -v=" + AnsiToWide(quoted), CmdLine::InstallerFlags);
            std::wstring back;
            FUZZ_CHECK(ours.GetParam(std::wstring(L"v"), back, true));
            FUZZ_CHECK(back == wide);
            ours.CheckAllUsed(false);
        }
    }

    if (text.find('"') == std::string::npos) {
        const std::string registered = "\"" + text + "\" " + UninstallEntry::SiteArgument("Ostrane Lab") + " ";
        FUZZ_CHECK(UninstallEntry::UninstallerPath(registered) == text);
    }
    return 0;
}
