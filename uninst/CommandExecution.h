// Working off the command list: kind by kind in the order of the kind
// numbers, each entry in list order, every outcome logged. A single failed
// command is logged and the run goes on; only a main file that exists and
// cannot be deleted stops it (result 13). When the site's programs are gone,
// their service and class are removed directly; when even that fails, the
// site's own Uninstall entry is kept and the result is 13. Files and directories that cannot
// be removed now are scheduled for the next restart in the same run.
#pragma once

#include "uninst/CommandWork.h"
#include "uninst/OrphanRegistrations.h"
#include "uninst/UninstLog.h"
#include "shared/UninstParam.h"

#include "rudaz/OperationResult.h"

#include <windows.h>

#include <string>
#include <vector>

class CommandExecution {
public:
    // productName: the site being removed, whose entry the list came from;
    // reportCompletion: the "Uninstall completed." line at the end.
    CommandExecution(UninstParam& commands, const UninstLog& log, const std::string& productName = std::string(),
                     bool reportCompletion = true)
        : m_commands(commands), m_log(log), m_productName(productName), m_reportCompletion(reportCompletion)
    {
    }

    // Executes the whole list and returns the result: 0, or 13 when the run
    // was stopped or ended by an exception. The shell is told that file
    // associations may have changed, however the run ended.
    DWORD Run();
    // A console control event stopped the run between two kinds (result 13);
    // the list holds what was not carried out.
    bool Interrupted() const { return m_interrupted; }
    // The site's own removal, not part of an installation: what is left when
    // the entry's deletion comes is recorded for the next run, and the
    // record is deleted once it is done (uninst/UnfinishedRemoval.h).
    void RecordTheLastSteps() { m_recordLastSteps = true; }

private:
    // Each kind's row names the member that carries it out.
    friend const CommandWork& WorkOf(CommandKind kind);

    void ExecuteAll();
    void Execute(const UninstCommand& command);
    void ShareResourcesWith(const std::string& sibling);
    void UnregisterService(const std::string& path);
    void UnregisterServer(const std::string& path);
    // What a program that is gone leaves registered, removed directly.
    void LogDirectRemoval(const std::string& path, const DirectRemoval& outcome,
                          std::string (*removedText)(const std::string&, const std::string&),
                          std::string (*noneText)(const std::string&));
    // After the removed site's server took the shared class with it.
    void GiveClassToRemainingSite();
    void DeleteMainFile(const std::string& path);
    void DeleteRegistryValue(const std::string& argument);
    void DeleteRegistryKey(const std::string& keyText);
    void DeleteFileOrSchedule(const std::string& path);
    // The program the entry starts: the record of the last steps goes with
    // it, since from here on nothing could start it again.
    void DeleteOwnUninstaller(const std::string& path);
    void RemoveDirectoryOrSchedule(const std::string& path);
    // A file or directory that cannot go now (and is not already gone) is
    // scheduled for the next restart.
    void RemoveOrSchedule(const std::string& prefix, const WinResult& result, CommandKind scheduleKind,
                          const std::string& path);
    void ScheduleOnReboot(const char* verb, const std::string& path);
    void ScheduleFileDeletion(const std::string& path);
    void ScheduleDirectoryRemoval(const std::string& path);
    // The paths of the scheduling entries still to run.
    std::vector<std::string> ToBeQueued() const;
    // True, having said so, when the directory holds an entry that neither
    // goes now nor is queued or about to be: no restart could remove it.
    bool KeptForWhatItHolds(const std::string& path);
    void GiveBackExtension(const std::string& argument);
    void GiveBackToEarlierOwner(const std::string& argument);
    void GiveBackDirectoryAcl(const std::string& argument);

    UninstParam& m_commands;
    const UninstLog& m_log;
    std::string m_productName;
    bool m_stop = false;
    bool m_interrupted = false;
    bool m_reportCompletion;
    // To be recorded when the entry's deletion comes; recorded until the
    // record is dropped.
    bool m_recordLastSteps = false;
    bool m_lastStepsRecorded = false;
    // Something that names the site's programs could not be removed: the
    // entry stays, so that the site can still be seen and removed.
    bool m_keepEntry = false;
};

// Told of each command just before it is carried out; null in the product.
// A test makes one throw, as only exhausted memory would, to see the run end
// as every failure that escapes a command ends it.
using CommandHook = void (*)(const UninstCommand& command);
extern CommandHook g_beforeCommandHook;

// The "-execNow" commands, in list order, each started and waited for (with
// " -unat" appended in unattended mode); their failures are ignored. They
// leave the list.
void RunExecNowCommands(UninstParam& commands, bool unattended);
