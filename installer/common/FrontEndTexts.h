// The front end's own messages, built here and nowhere else: command-line
// errors, the driver's own refusals, the top-level lines and the completion
// message. Scripts and users
// read these texts, so their wording is part of the interface.
#pragma once

#include <string>

// CheckAllUsed, one line per unused word or option.
std::wstring InvalidCommandOptionText(const std::wstring& word);
std::wstring InvalidCommandParameterText(const std::wstring& name, bool hasValue, const std::wstring& value);

// A parameter value with characters the ANSI code page cannot hold.
std::string UnrepresentableParameterText(const std::string& name, unsigned codePage);

// ParseInstallParameters.
std::string MismatchingDirectoryAndSiteText();
std::string MissingDirectoryText(bool siteAllowed);
// A -site alone whose directory would name another site.
std::string InvalidSiteText(const std::string& site);
// A -site alone whose directory, files, start-menu folder or links would
// have a path beyond what Windows accepts.
std::string SitePathTooLongText(const std::string& site, const std::string& path, size_t limit);

// Top-level handlers.
std::string StdExceptionText(const char* what);
std::string UnrecognizedExceptionText();
inline constexpr char ExceptionCaption[] = "Exception";

// Completion: the box text carries a line break of its own, the line does not.
std::string CompletionLine();
std::string CompletionBoxText();
inline constexpr char CompletionCaption[] = "Installation Completed";

// The failure policy's refusal line.
std::string CanceledByUserText(const char* reason);
// Written once when a console control event stops the run.
std::string InterruptedLine();

// Another installation or uninstallation holds the machine's lock: the
// console line, and the box text and caption of an interactive run.
std::string AnotherInstallationRunningLine();
std::string AnotherInstallationRunningBoxText();
inline constexpr char AnotherInstallationRunningCaption[] = "Another Installation Running";

// The installer file failed its integrity check: `reason` says how ("its
// contents do not match its integrity record"); the line and the box text.
std::string DamagedInstallerLine(const std::string& path, const std::string& reason);
std::string DamagedInstallerBoxText(const std::string& path, const std::string& reason);
inline constexpr char DamagedInstallerCaption[] = "Damaged Installer";

// The driver: unattended mode without -acceptEULA (standard error, with its
// own line break).
std::string MissingEulaText();
