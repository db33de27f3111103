#include "uninst/UninstOptions.h"

#include "installer/common/CmdLine.h"

#include "ZeDezOva/TextConversion.h"

#include <cstdlib>

HANDLE ParseHandleText(const std::string& text)
{
    if (text.empty())
        return nullptr;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (end == nullptr || *end != '\0')
        return nullptr;
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value));
}

UninstOptions ParseUninstOptions(const std::wstring& commandLine)
{
    CmdLine cmdLine(commandLine, CmdLine::InstallerFlags);
    UninstOptions options;
    const std::vector<size_t>& positionals = cmdLine.Positionals();
    if (positionals.size() > 1)
        options.productName = WideToAnsi(cmdLine.Entries()[positionals[1]].name);
    options.unattended = cmdLine.HasSwitch(std::string("unat"), true);
    std::string handle;
    if (cmdLine.GetParam(std::string("result"), handle, true))
        options.resultBlock = ParseHandleText(handle);
    if (cmdLine.GetParam(std::string("done"), handle, true))
        options.doneEvent = ParseHandleText(handle);
    return options;
}
