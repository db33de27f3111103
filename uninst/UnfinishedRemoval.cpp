#include "uninst/UnfinishedRemoval.h"

#include "uninst/CommandExecution.h"
#include "uninst/CommandWork.h"
#include "uninst/UninstTexts.h"

#include "rudaz/Registry.h"

#include <windows.h>

namespace UnfinishedRemoval {

namespace {

bool Read(const std::string& site, UninstParam& commands)
{
    std::string text;
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, KeyPath, RIDez::ErrorMode::Recording);
    return key.OpenKey(KEY_QUERY_VALUE) && key.QueryString(site, false, text) && commands.ParseParams(text);
}

}  // namespace

void Record(const std::string& site, const UninstParam& commands)
{
    std::string text;
    for (const UninstCommand& command : commands.Entries())
        text += CommandText(command);
    RIDez::RegKey key(HKEY_LOCAL_MACHINE, KeyPath, RIDez::ErrorMode::Recording);
    if (key.CreateKey(KEY_SET_VALUE) && key.SetString(site, text, false))
        RegFlushKey(key.Handle());
}

void Drop(const std::string& site)
{
    DWORD valuesLeft = 1;
    {
        RIDez::RegKey key(HKEY_LOCAL_MACHINE, KeyPath, RIDez::ErrorMode::Recording);
        if (!key.OpenKey(KEY_SET_VALUE | KEY_QUERY_VALUE) || !key.DeleteValue(site))
            return;
        RegFlushKey(key.Handle());
        RegQueryInfoKeyA(key.Handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valuesLeft, nullptr,
                         nullptr, nullptr, nullptr);
    }
    // A removal leaves nothing of its own behind, not even an empty key.
    if (valuesLeft == 0)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, KeyPath);
}

std::string Uninstaller(const std::string& site)
{
    UninstParam commands;
    if (!Read(site, commands))
        return std::string();
    // The record holds the entry's key, the uninstaller and the directories
    // that hold it: its one file is the uninstaller.
    for (const UninstCommand& command : commands.Entries()) {
        if (command.kind == DelFile)
            return command.argument;
    }
    return std::string();
}

bool Finish(const std::string& site, UninstLog& log)
{
    UninstParam recorded;
    if (site.empty() || !Read(site, recorded))
        return false;
    // A step done before the kill would only say that its object is gone.
    UninstParam existing;
    for (const UninstCommand& command : recorded.Entries()) {
        if (StillThere(command))
            existing.Append(command.kind, command.argument);
    }
    if (!existing.Empty()) {
        log.Write(UninstText::FinishingInterruptedRemoval(site), Severity::Information);
        CommandExecution(existing, log, site, false).Run();
    }
    Drop(site);
    return true;
}

}  // namespace UnfinishedRemoval
