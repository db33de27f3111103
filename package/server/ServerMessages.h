// Every line the server executable writes, built in one place. Paths arrive
// wide and leave in the console's code page, because they end on the
// installer's console; started without a console of its own (the installer
// passes its output on), the server writes in the OEM code page, which is
// the console's unless someone changed it.
#pragma once

#include <windows.h>

#include <string>

namespace OstraneServer {

// Console text of a wide string (console output code page, else the OEM one).
std::string ConsoleText(const std::wstring& text);

// Normal progress on standard output, failures on standard error; one
// flushed line each.
void Say(const std::string& line);
void Complain(const std::string& line);

std::string UsageText();
std::string UnknownOptionText(const std::wstring& option);
std::string OptionNeedsValueText(const std::wstring& option);
std::string ConflictingModesText();

std::string SettingsCopiedText(const std::wstring& settingsFile, const std::wstring& configPath);
std::string SettingsUnusableText(const std::wstring& settingsFile, const std::string& reason);
std::string SettingsIgnoredWarningText(const std::wstring& settingsFile, const std::string& reason);
std::string ConfigKeptText(const std::wstring& configPath);
std::string ConfigWrittenText(const std::wstring& configPath);
std::string ConfigNotWrittenText(const std::wstring& configPath, const std::string& reason);
std::string SetupCompleteText(bool interactive);

std::string ServiceRegisteredText(const std::string& serviceName, const std::wstring& directory);
std::string ServiceUpdatedText(const std::string& serviceName);
std::string ServiceTakenText(const std::string& serviceName, const std::wstring& otherBinary);
std::string ServiceRemovedText(const std::string& serviceName);
std::string ServiceAbsentText(const std::string& serviceName);
std::string ServiceCallFailedText(const std::string& serviceName, const std::string& reason);
std::string NotStartedByScmText();

}  // namespace OstraneServer
