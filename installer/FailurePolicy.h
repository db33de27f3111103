// The one policy by which an installation step reports a failure the user may
// accept: ask in interactive mode; warn and go on with -force; otherwise write
// the abort line and end the run. Each step supplies only its texts.
#pragma once

#include <windows.h>

#include <string>

struct StepFailure {
    const char* caption;       // message box caption
    const char* question;      // appended to the interactive text, e.g. "\nDo you want to continue ...?"
    const char* cancelReason;  // "Installation canceled by user (<reason>)"; nullptr writes no cancel line
    const char* abortSuffix;   // appended to the unattended text, e.g. ", aborting"
    DWORD exitCode;
    bool defaultNo = false;            // MB_DEFBUTTON2
    bool warnAlsoInteractive = false;  // write the "Warning: " line before the box too
};

// Returns when the installation continues; throws SilentExit otherwise.
void ApplyFailurePolicy(const StepFailure& step, const std::string& interactiveText,
                        const std::string& unattendedText);
inline void ApplyFailurePolicy(const StepFailure& step, const std::string& text)
{
    ApplyFailurePolicy(step, text, text);
}

// Fatal failure that no flag overrides: an error box in interactive mode, the
// text (ending in ", aborting" by the caller's wording) in unattended mode;
// then SilentExit with the code.
[[noreturn]] void ReportFatal(const char* caption, const std::string& interactiveText,
                              const std::string& unattendedText, DWORD exitCode);
