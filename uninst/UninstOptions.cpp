#include "uninst/UninstOptions.h"

#include "installer/common/CmdLine.h"
#include "installer/common/HandleText.h"

#include "ZeDezOva/TextConversion.h"
#include "rudaz/DllLoader.h"

namespace {

// Null when absent; a text that is no handle we could have been given
// marks the whole command line as refused.
HANDLE HandleParam(CmdLine& cmdLine, const char* name, bool& refused)
{
    std::string text;
    if (!cmdLine.GetParam(std::string(name), text, true))
        return nullptr;
    HANDLE handle = nullptr;
    if (!ParseHandleText(text, handle))
        refused = true;
    return handle;
}

// Windows before XP SP1 cannot tell whose process a handle is; there only
// the pseudo-handle of the process itself is known to be ours.
bool IsOwnProcess(HANDLE process)
{
    typedef DWORD(WINAPI * GetProcessIdFunction)(HANDLE);
    RIDez::DllLoader kernel(true, "Kernel32.dll", true);
    GetProcessIdFunction getProcessId =
        kernel.Handle() ? kernel.ProcAs<GetProcessIdFunction>("GetProcessId", true) : nullptr;
    return getProcessId && getProcessId(process) == GetCurrentProcessId();
}

}  // namespace

UninstOptions ParseUninstOptions(const std::wstring& commandLine)
{
    CmdLine cmdLine(commandLine, CmdLine::InstallerFlags);
    UninstOptions options;
    const std::vector<size_t>& positionals = cmdLine.Positionals();
    // Without best fit: a fullwidth letter (U+FF2C in "Ostrane-Lab") would
    // otherwise become its ASCII look-alike and name another site. A name
    // the code page cannot hold names no entry and leaves the run without a
    // site, like no name at all.
    if (positionals.size() > 1 && !WideToAnsiExact(cmdLine.Entries()[positionals[1]].name, options.productName))
        options.productName.clear();
    options.unattended = cmdLine.HasSwitch(std::string("unat"), true);
    options.resultBlock = HandleParam(cmdLine, "result", options.handleRefused);
    options.doneEvent = HandleParam(cmdLine, "done", options.handleRefused);
    options.waitFor = HandleParam(cmdLine, "wait", options.handleRefused);
    // Waiting for itself, the process would never go on.
    if (options.waitFor && IsOwnProcess(options.waitFor)) {
        options.handleRefused = true;
        options.waitFor = nullptr;
    }
    options.deleteSelf = cmdLine.HasSwitch(std::string("delete"), true);
    options.takeLock = cmdLine.HasSwitch(std::string("takeLock"), true);
    options.standalone = cmdLine.HasSwitch(std::string("standalone"), true);
    cmdLine.GetParam(std::string("log"), options.logFile, true);
    options.restartExitCode = cmdLine.HasSwitch(std::string("restartExitCode"), true);
    return options;
}
