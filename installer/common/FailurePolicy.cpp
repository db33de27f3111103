/*
 * Turns a failed step into a plain return, which lets the installation go on, or into a SilentExit
 * with the exit code for the case. The interactive setting is tested before force, so force does
 * not skip the question in an interactive run. The shorter overloads just fill in the structures
 * and hand over to the full ones.
 */
#include "installer/common/FailurePolicy.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/Console.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"

namespace {

// Appending a null pointer to a std::string is undefined, so an omitted question or suffix becomes
// an empty text.
const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void ApplyFailurePolicy(const StepFailure& step, const FailureTexts& texts)
{
    if (g_settings.interactive) {
        if (step.warnAlsoInteractive)
            WriteLine("Warning: " + texts.warning);
        UINT style = MB_YESNO | MB_ICONWARNING | (step.defaultNo ? MB_DEFBUTTON2 : 0);
        std::string text = texts.interactive + OrEmpty(step.question);
        // Only an explicit Yes is consent; a box that could not be shown is a refusal.
        if (ShowBox(text.c_str(), step.caption, style) == IDYES)
            return;
        if (step.cancelReason)
            WriteLine(CanceledByUserText(step.cancelReason));
        throw SilentExit(step.exitCode);
    }
    if (g_settings.force) {
        WriteLine("Warning: " + texts.warning);
        return;
    }
    WriteLine(texts.abort + OrEmpty(step.abortSuffix));
    throw SilentExit(step.exitCode);
}

void ApplyFailurePolicy(const StepFailure& step, const std::string& interactiveText,
                        const std::string& unattendedText)
{
    // The unattended text serves as warning and as abort line: "X failed" becomes "Warning: X
    // failed" with force, or "X failed, aborting" with that suffix.
    ApplyFailurePolicy(step, FailureTexts{interactiveText, unattendedText, unattendedText});
}

void ReportFatal(const FatalFailure& failure, const std::string& interactiveText, const std::string& line)
{
    // An unattended run shows no box, so there the line is the whole report.
    if (!g_settings.interactive || failure.lineAlsoInteractive)
        WriteLine(line);
    if (g_settings.interactive) {
        ShowBox(interactiveText.c_str(), failure.caption, failure.boxIcon);
        throw SilentExit(failure.interactiveExitCode);
    }
    throw SilentExit(failure.unattendedExitCode);
}

void ReportFatal(const char* caption, const std::string& interactiveText, const std::string& unattendedText,
                 DWORD exitCode)
{
    ReportFatal(FatalFailure{caption, exitCode, exitCode}, interactiveText, unattendedText);
}
