#include "actions/UninstallerRegistration.h"

#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/UninstallParams.h"
#include "actions/UninstallerRegistrationTexts.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/InstallationJournal.h"
#include "installer/common/Product.h"
#include "installer/common/UninstallEntry.h"
#include "rudaz/RegistryValues.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>

#include <cstdio>

namespace Texts = UninstallerRegistrationTexts;

EntryValueWriteHook g_entryValueWriteHook = nullptr;

namespace {

// String values pass through here so that the hook hears of them before the write; the numeric
// values are written directly and bypass it.
void WriteValue(const std::string& keyPath, const char* name, const std::string& text)
{
    if (g_entryValueWriteHook)
        g_entryValueWriteHook(name);
    WriteRegString(HKEY_LOCAL_MACHINE, keyPath, name, text, false);
}

}  // namespace

// Adding 1023 before dividing rounds up: 0 stays 0, 1 and 1024 give 1, 1025 gives 2. A result
// beyond 32 bits is capped at the largest DWORD instead of being truncated to a misleadingly small
// size.
DWORD SizeInKiB(unsigned long long bytes)
{
    const unsigned long long kib = (bytes + 1023) / 1024;
    return kib > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(kib);
}

UninstallerRegistration::UninstallerRegistration(const RunContext& run, const std::string& displayName,
                                                 const std::string& version, unsigned long long installedBytes)
    : m_keyPath(UninstallEntry::KeyPath(run.site))
{
    // Values an earlier registration wrote must not outlive it. A key that
    // cannot go (it has subkeys) is written over instead.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_keyPath.c_str());
    WriteLine(Texts::Registering);
    try {
        Register(run, displayName, version, installedBytes);
    } catch (const std::exception& e) {
        const StepFailure step = {Texts::Caption, Texts::Question, Texts::CancelReason, ", aborting",
                                  ExitCode::UninstallerRegistrationFailed};
        const std::string consoleReason = ToConsoleText(e.what());
        ApplyFailurePolicy(step, FailureTexts{Texts::FailedBox(e.what()), Texts::FailedWarning(consoleReason),
                                              Texts::FailedAbort(consoleReason)});
    }
}

void UninstallerRegistration::Register(const RunContext& run, const std::string& displayName,
                                       const std::string& version, unsigned long long installedBytes)
{
    RecordUndoAhead(DelRegKey, "HKEY_LOCAL_MACHINE\\" + m_keyPath);
    WriteValue(m_keyPath, UninstallEntry::DisplayName, displayName);
    WriteValue(m_keyPath, UninstallEntry::DisplayIcon, run.uninstallerPath);
    // The entry removes itself last of all the uninstaller's commands.
    AppendUninstallCommand(DelRegKey, "HKEY_LOCAL_MACHINE\\" + m_keyPath);
    const std::string uninstallString =
        "\"" + run.uninstallerPath + "\" " + UninstallEntry::SiteArgument(run.site) + " ";
    WriteValue(m_keyPath, UninstallEntry::UninstallString, uninstallString);
    WriteValue(m_keyPath, UninstallEntry::UninstallParam, InstallationJournal::UninstallParams());
    WriteValue(m_keyPath, UninstallEntry::InstallDir, run.installDir);
    WriteValue(m_keyPath, UninstallEntry::Version, version);
    WriteValue(m_keyPath, UninstallEntry::DisplayVersion, version);
    WriteValue(m_keyPath, UninstallEntry::Publisher, PublisherName);
    WriteValue(m_keyPath, UninstallEntry::InstallLocation, run.installDir);
    WriteRegDword(HKEY_LOCAL_MACHINE, m_keyPath, UninstallEntry::EstimatedSize, SizeInKiB(installedBytes));
    WriteRegDword(HKEY_LOCAL_MACHINE, m_keyPath, UninstallEntry::NoModify, 1);
    WriteRegDword(HKEY_LOCAL_MACHINE, m_keyPath, UninstallEntry::NoRepair, 1);
    WriteValue(m_keyPath, UninstallEntry::QuietUninstallString, uninstallString + UninstallEntry::QuietOption);
    WriteValue(m_keyPath, UninstallEntry::URLInfoAbout, ProductWebAddress);
    SYSTEMTIME today = {};
    GetLocalTime(&today);
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", today.wYear, today.wMonth, today.wDay);
    WriteValue(m_keyPath, UninstallEntry::InstallDate, date);
    unsigned long major = 0;
    unsigned long minor = 0;
    UninstallEntry::SplitVersion(version, major, minor);
    WriteRegDword(HKEY_LOCAL_MACHINE, m_keyPath, UninstallEntry::VersionMajor, major);
    WriteRegDword(HKEY_LOCAL_MACHINE, m_keyPath, UninstallEntry::VersionMinor, minor);
    m_done = true;
}

UninstallerRegistration::~UninstallerRegistration()
{
    if (ShouldUndo(m_done))
        Undo();
}

void UninstallerRegistration::Undo() noexcept
{
    WithoutThrowing("UninstallerRegistration::Undo", [&] {
        WriteLine(Texts::RollbackUnregistering);
        LONG result = RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_keyPath.c_str());
        if (result == ERROR_SUCCESS)
            return;
        std::string reason = WinErrorText(static_cast<DWORD>(result));
        WriteLine(Texts::UnregistrationFailedLine(ToConsoleText(reason)));
        if (g_settings.interactive)
            ShowBox(Texts::UnregistrationFailedBox(reason).c_str(), Texts::UnregistrationFailedCaption,
                        MB_ICONERROR | MB_OK);
    });
}
