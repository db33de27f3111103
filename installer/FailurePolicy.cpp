/*
 * Turns a step's texts and flags into a message box or console lines, then returns to let the run
 * go on or throws SilentExit with the step's code. The interactive setting is looked at first, so
 * force changes nothing once a box can be shown.
 */
#include "installer/FailurePolicy.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/Console.h"
#include "installer/InstallSettings.h"

void ApplyFailurePolicy(const StepFailure& step, const std::string& interactiveText,
                        const std::string& unattendedText)
{
    if (g_settings.interactive) {
        if (step.warnAlsoInteractive)
            WriteLine("Warning: " + unattendedText);
        // MB_DEFBUTTON2 puts the focus on No, so a bare Enter does not accept the failure.
        UINT style = MB_YESNO | MB_ICONWARNING | (step.defaultNo ? MB_DEFBUTTON2 : 0);
        std::string text = interactiveText + (step.question ? step.question : "");
        // Whatever is not IDYES ends the run, including the 0 returned when the box cannot be
        // shown.
        if (MessageBoxA(nullptr, text.c_str(), step.caption, style) == IDYES)
            return;
        if (step.cancelReason)
            WriteLine(std::string("Installation canceled by user (") + step.cancelReason + ")");
        throw SilentExit(step.exitCode);
    }
    if (g_settings.force) {
        WriteLine("Warning: " + unattendedText);
        return;
    }
    WriteLine(unattendedText + (step.abortSuffix ? step.abortSuffix : ""));
    throw SilentExit(step.exitCode);
}

void ReportFatal(const char* caption, const std::string& interactiveText, const std::string& unattendedText,
                 DWORD exitCode)
{
    if (g_settings.interactive)
        MessageBoxA(nullptr, interactiveText.c_str(), caption, MB_ICONERROR);
    else
        WriteLine(unattendedText);
    throw SilentExit(exitCode);
}
