/*
 * Builds the program's messages as narrow strings and writes them to the console streams. The text
 * functions only return a line, so a caller can print it with Say or put it in a ServerFailure,
 * whose text main hands to Complain. Wide paths and options pass through ConsoleText on the way;
 * service names and reasons arrive narrow and are inserted as they are.
 */
#include "package/server/ServerMessages.h"

#include "ZeDezOva/TextConversion.h"

#include <cstdio>

namespace OstraneServer {

namespace {

// This is a plain pointer, and two pointers cannot be added, which is why the functions below wrap
// the text after it in std::string.
const char* const Prefix = "Ostrane: ";

void WriteFlushed(FILE* stream, const std::string& line)
{
    // The newline is added here, so texts are built without a final one. The flush matters when
    // the output is a pipe or a file: buffered lines would otherwise appear late, out of order
    // with standard error and with what the parent process writes.
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

std::string ConsoleText(const std::wstring& text)
{
    // GetConsoleOutputCP gives 0 when it fails, as in a process without a console; the system's
    // OEM code page then takes its place.
    UINT codePage = GetConsoleOutputCP();
    return WideToCodePage(text, codePage != 0 ? codePage : GetOEMCP());
}

void Say(const std::string& line) { WriteFlushed(stdout, line); }
void Complain(const std::string& line) { WriteFlushed(stderr, line); }

std::string UsageText()
{
    // -runService is left out because it is meant for the Service Control Manager, as
    // NotStartedByScmText says.
    return "Usage: Ostrane -install [-force] [-interactive] [-settingsFile=<path>]\n"
           "       Ostrane -service\n"
           "       Ostrane -unregserver";
}

std::string UnknownOptionText(const std::wstring& option)
{
    // The parser passes the whole argument, prefix and value included, so a refused "-force=1" is
    // quoted just as it was typed.
    return Prefix + std::string("unknown option '") + ConsoleText(option) + "'.";
}

std::string OptionNeedsValueText(const std::wstring& option)
{
    return Prefix + std::string("option '") + ConsoleText(option) + "' needs a value.";
}

std::string ConflictingModesText()
{
    return Prefix + std::string("only one of -install, -service and -unregserver may be given.");
}

std::string SettingsCopiedText(const std::wstring& settingsFile, const std::wstring& configPath)
{
    return Prefix + std::string("configuration ") + ConsoleText(configPath) + " copied from " +
           ConsoleText(settingsFile);
}

std::string SettingsUnusableText(const std::wstring& settingsFile, const std::string& reason)
{
    return Prefix + std::string("settings file ") + ConsoleText(settingsFile) + " cannot be used: " + reason;
}

std::string SettingsIgnoredWarningText(const std::wstring& settingsFile, const std::string& reason)
{
    // Begins with "Warning:" in place of the usual prefix, since the set-up run goes on after it.
    return "Warning: settings file " + ConsoleText(settingsFile) + " ignored: " + reason;
}

std::string ConfigKeptText(const std::wstring& configPath)
{
    return Prefix + std::string("keeping the existing configuration ") + ConsoleText(configPath);
}

std::string ConfigWrittenText(const std::wstring& configPath)
{
    return Prefix + std::string("default configuration written to ") + ConsoleText(configPath);
}

std::string ConfigNotWrittenText(const std::wstring& configPath, const std::string& reason)
{
    return Prefix + std::string("configuration ") + ConsoleText(configPath) + " cannot be written: " + reason;
}

std::string SetupCompleteText(bool interactive)
{
    return Prefix + std::string(interactive ? "interactive set-up complete." : "set-up complete.");
}

std::string ServiceRegisteredText(const std::string& serviceName, const std::wstring& directory)
{
    return Prefix + std::string("service ") + serviceName + " registered for " + ConsoleText(directory);
}

std::string ServiceUpdatedText(const std::string& serviceName)
{
    return Prefix + std::string("service ") + serviceName + " was already registered; its configuration is renewed";
}

std::string ServiceTakenText(const std::string& serviceName, const std::wstring& otherBinary)
{
    // The callers pass the binary path as the service stores it, so quotes and arguments such as
    // -runService show up in the message.
    return Prefix + std::string("service name ") + serviceName + " belongs to another installation: " +
           ConsoleText(otherBinary);
}

std::string ServiceRemovedText(const std::string& serviceName)
{
    return Prefix + std::string("service ") + serviceName + " removed";
}

std::string ServiceAbsentText(const std::string& serviceName)
{
    return Prefix + std::string("service ") + serviceName + " is not registered; nothing to remove";
}

std::string ServiceCallFailedText(const std::string& serviceName, const std::string& reason)
{
    return Prefix + std::string("service ") + serviceName + ": " + reason;
}

std::string NotStartedByScmText()
{
    return Prefix + std::string("-runService is for the Service Control Manager only.");
}

}  // namespace OstraneServer
