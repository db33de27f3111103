#include "uninst/UninstOptions.h"

#include "installer/common/CmdLine.h"
#include "installer/common/HandleText.h"

#include "ZeDezOva/TextConversion.h"

namespace {

HANDLE HandleParam(CmdLine& cmdLine, const char* name)
{
    std::string text;
    return cmdLine.GetParam(std::string(name), text, true) ? ParseHandleText(text) : nullptr;
}

}  // namespace

UninstOptions ParseUninstOptions(const std::wstring& commandLine)
{
    CmdLine cmdLine(commandLine, CmdLine::InstallerFlags);
    UninstOptions options;
    const std::vector<size_t>& positionals = cmdLine.Positionals();
    if (positionals.size() > 1)
        options.productName = WideToAnsi(cmdLine.Entries()[positionals[1]].name);
    options.unattended = cmdLine.HasSwitch(std::string("unat"), true);
    options.resultBlock = HandleParam(cmdLine, "result");
    options.doneEvent = HandleParam(cmdLine, "done");
    options.waitFor = HandleParam(cmdLine, "wait");
    options.deleteSelf = cmdLine.HasSwitch(std::string("delete"), true);
    cmdLine.GetParam(std::string("log"), options.logFile, true);
    options.restartExitCode = cmdLine.HasSwitch(std::string("restartExitCode"), true);
    return options;
}

std::string FirstCommandWord(const std::string& commandLine)
{
    CmdLine cmdLine(AnsiToWide(commandLine), CmdLine::InstallerFlags);
    const std::vector<size_t>& positionals = cmdLine.Positionals();
    return positionals.empty() ? std::string() : WideToAnsi(cmdLine.Entries()[positionals[0]].name);
}
