#include "actions/UninstallerRegistration.h"

#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/UninstallParams.h"
#include "actions/UninstallerRegistrationTexts.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/UninstallEntry.h"
#include "rudaz/RegistryValues.h"
#include "installer/common/MessageBoxOwner.h"

#include <windows.h>

namespace Texts = UninstallerRegistrationTexts;

namespace {

void WriteValue(const std::string& keyPath, const char* name, const std::string& text)
{
    WriteRegString(HKEY_LOCAL_MACHINE, keyPath, name, text, false);
}

}  // namespace

UninstallerRegistration::UninstallerRegistration(const std::string& site, const std::string& displayName,
                                                 const std::string& version)
    : m_keyPath(UninstallEntry::KeyPath(site))
{
    // Values an earlier registration wrote must not outlive it. A key that
    // cannot go (it has subkeys) is written over instead.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_keyPath.c_str());
    WriteLine(Texts::Registering);
    try {
        Register(site, displayName, version);
    } catch (const std::exception& e) {
        const StepFailure step = {Texts::Caption, Texts::Question, Texts::CancelReason, ", aborting",
                                  ExitCode::UninstallerRegistrationFailed};
        const std::string consoleReason = ToConsoleText(e.what());
        ApplyFailurePolicy(step, FailureTexts{Texts::FailedBox(e.what()), Texts::FailedWarning(consoleReason),
                                              Texts::FailedAbort(consoleReason)});
    }
}

void UninstallerRegistration::Register(const std::string& site, const std::string& displayName,
                                       const std::string& version)
{
    WriteValue(m_keyPath, UninstallEntry::DisplayName, displayName);
    WriteValue(m_keyPath, UninstallEntry::DisplayIcon, g_settings.uninstallerPath);
    // The entry removes itself last of all the uninstaller's commands.
    AppendUninstallCommand("delRegKey", "HKEY_LOCAL_MACHINE\\" + m_keyPath);
    WriteValue(m_keyPath, UninstallEntry::UninstallString, "\"" + g_settings.uninstallerPath + "\" " + UninstallEntry::SiteArgument(site) + " ");
    WriteValue(m_keyPath, UninstallEntry::UninstallParam, g_settings.uninstallParams);
    WriteValue(m_keyPath, UninstallEntry::InstallDir, g_settings.installDir);
    WriteValue(m_keyPath, UninstallEntry::Version, version);
    m_done = true;
}

UninstallerRegistration::~UninstallerRegistration()
{
    if (ShouldUndo(m_done))
        Undo();
}

void UninstallerRegistration::Undo() noexcept
{
    try {
        WriteLine(Texts::RollbackUnregistering);
        LONG result = RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_keyPath.c_str());
        if (result == ERROR_SUCCESS)
            return;
        std::string reason = WinErrorText(static_cast<DWORD>(result));
        WriteLine(Texts::UnregistrationFailedLine(ToConsoleText(reason)));
        if (g_settings.interactive)
            MessageBoxA(MessageBoxOwner(), Texts::UnregistrationFailedBox(reason).c_str(), Texts::UnregistrationFailedCaption,
                        MB_ICONERROR | MB_OK);
    } catch (...) {
        // Runs while the driver unwinds: nothing may escape.
    }
}
