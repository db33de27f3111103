/*
 * Turns the process's command line into one ServerCommand, or throws ServerFailure at the first
 * argument it cannot accept. ProcessArguments splits the line and drops the program path;
 * ParseServerCommandLine then takes the words one by one. What only the whole line can show, a
 * missing mode or set-up options without -install, is checked after the loop.
 */
#include "package/server/ServerCommandLine.h"

#include "package/server/ServerFailure.h"
#include "package/server/ServerMessages.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <shellapi.h>

namespace OstraneServer {

namespace {

bool SameName(const std::wstring& a, const wchar_t* b)
{
    return lstrcmpiW(a.c_str(), b) == 0;
}

void SetMode(ServerCommand& command, bool& modeSeen, ServerMode mode)
{
    // modeSeen is needed because command.mode starts as Install: without it, "-service" alone
    // would look like a conflict. Repeating the same mode is accepted, so "-install /INSTALL"
    // passes and "-install -service" throws.
    if (modeSeen && command.mode != mode)
        throw ServerFailure(ExitBadCommandLine, ConflictingModesText());
    command.mode = mode;
    modeSeen = true;
}

}  // namespace

ServerCommand ParseServerCommandLine(const std::vector<std::wstring>& arguments)
{
    ServerCommand command;
    bool modeSeen = false;
    for (const std::wstring& argument : arguments) {
        if (argument.size() < 2 || (argument[0] != L'-' && argument[0] != L'/'))
            throw ServerFailure(ExitBadCommandLine, UnknownOptionText(argument));
        std::wstring::size_type equals = argument.find(L'=');
        // The position of "=" counts the prefix character, hence the - 1: in
        // "-settingsFile=C:\a.osf" it is 13 and the name has 12 characters. Only the first "="
        // splits, so the path may contain more of them.
        std::wstring name = argument.substr(1, equals == std::wstring::npos ? std::wstring::npos : equals - 1);
        bool hasValue = equals != std::wstring::npos;
        if (SameName(name, L"settingsFile")) {
            // Refuses both "-settingsFile" and "-settingsFile=". When the option is given twice,
            // the later path wins.
            if (!hasValue || equals + 1 == argument.size())
                throw ServerFailure(ExitBadCommandLine, OptionNeedsValueText(argument));
            command.hasSettingsFile = true;
            command.settingsFile = argument.substr(equals + 1);
            continue;
        }
        // The remaining options are plain switches, so "-force=1" is refused instead of being read
        // as -force.
        if (hasValue)
            throw ServerFailure(ExitBadCommandLine, UnknownOptionText(argument));
        if (SameName(name, L"install"))
            SetMode(command, modeSeen, ServerMode::Install);
        else if (SameName(name, L"service"))
            SetMode(command, modeSeen, ServerMode::RegisterService);
        else if (SameName(name, L"unregserver"))
            SetMode(command, modeSeen, ServerMode::UnregisterService);
        else if (SameName(name, L"runService"))
            SetMode(command, modeSeen, ServerMode::RunService);
        else if (SameName(name, L"force"))
            command.force = true;
        else if (SameName(name, L"interactive"))
            command.interactive = true;
        else
            throw ServerFailure(ExitBadCommandLine, UnknownOptionText(argument));
    }
    if (!modeSeen)
        throw ServerFailure(ExitBadCommandLine, UsageText());
    // The set-up options mean nothing to the other runs; accepting them there
    // would hide a caller's mistake.
    if (command.mode != ServerMode::Install && (command.force || command.interactive || command.hasSettingsFile))
        throw ServerFailure(ExitBadCommandLine, UsageText());
    return command;
}

std::vector<std::wstring> ProcessArguments()
{
    int count = 0;
    RIDez::UniqueLocal argv(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::wstring> arguments;
    LPWSTR* words = static_cast<LPWSTR*>(argv.get());
    // If the split failed, words is null and the list stays empty, which the parser answers with
    // the usage text.
    for (int i = 1; words && i < count; ++i)
        arguments.emplace_back(words[i]);
    return arguments;
}

}  // namespace OstraneServer
