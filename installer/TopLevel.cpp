/*
 * Runs the installation body and turns the way it ends into one exit code, reporting on the way.
 * Handlers are tried in order, so the specific ones stay ahead of std::exception and the catch-all
 * stays last.
 */
#include "installer/TopLevel.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/CmdLine.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FrontEndTexts.h"
#include "installer/common/InstallSettings.h"
#include "installer/Usage.h"

#include <windows.h>

namespace {

DWORD ReportUnexpected(const std::string& text)
{
    // The line is written before the box, which blocks until answered, so a reader of the output
    // sees the error at once.
    WriteLine(text);
    if (g_settings.interactive)
        ShowBox(text.c_str(), ExceptionCaption, MB_ICONERROR);
    return ExitCode::UnexpectedError;
}

}  // namespace

int RunWithTopLevelHandlers(const std::function<void()>& body)
{
    DWORD exitCode = ExitCode::Completed;
    try {
        body();
    } catch (const SilentExit& exit) {
        // The reason has been shown already.
        exitCode = exit.ExitCode();
    } catch (const CmdLine::Err& error) {
        // Command-line errors arise only in unattended mode: no box.
        WriteLine(std::string(error.what()) + "\n");
        exitCode = ExitCode::CommandLineError;
    } catch (const std::exception& error) {
        exitCode = ReportUnexpected(StdExceptionText(error.what()));
    } catch (...) {
        exitCode = ReportUnexpected(UnrecognizedExceptionText());
    }
    // HelpRequested can arrive here only as the code of a SilentExit.
    if (exitCode == ExitCode::HelpRequested || exitCode == ExitCode::CommandLineError)
        WriteLine(UsageText());
    return static_cast<int>(exitCode);
}
