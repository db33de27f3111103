// The one policy by which an installation step reports a failure the user may
// accept: ask in interactive mode; warn and go on with -force; otherwise write
// the abort line and end the run. Each step supplies only its texts, and the
// fatal pattern for failures no flag can override sits beside it.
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

// The three wordings of one failure. Steps word the console lines differently
// from the box, and the warning differently from the abort line
// ("Warning: service X registration failed: ..." against "Service X
// registration failed: ..., aborting").
struct FailureTexts {
    std::string interactive;  // the box text, before the step's question
    std::string warning;      // written after "Warning: "
    std::string abort;        // written before the step's abort suffix
};

// Returns when the installation continues; throws SilentExit otherwise.
void ApplyFailurePolicy(const StepFailure& step, const FailureTexts& texts);
// For steps whose warning and abort lines share one wording.
void ApplyFailurePolicy(const StepFailure& step, const std::string& interactiveText,
                        const std::string& unattendedText);
inline void ApplyFailurePolicy(const StepFailure& step, const std::string& text)
{
    ApplyFailurePolicy(step, text, text);
}

struct FatalFailure {
    const char* caption;
    DWORD interactiveExitCode;
    DWORD unattendedExitCode;
    bool lineAlsoInteractive = false;  // the administrator check writes its line in both modes
    UINT boxIcon = MB_ICONERROR;
};

// Fatal failure that no flag overrides: an error box in interactive mode, the
// line (ending in ", aborting" by the caller's wording) in unattended mode;
// then SilentExit with the mode's code.
[[noreturn]] void ReportFatal(const FatalFailure& failure, const std::string& interactiveText,
                              const std::string& line);
[[noreturn]] void ReportFatal(const char* caption, const std::string& interactiveText,
                              const std::string& unattendedText, DWORD exitCode);
