/*
 * Points an extension's key at a ProgID, fills in the ProgID's own keys, and can turn the
 * extension back. The constructor reads the former default value first, since the console line and
 * the undo both depend on it, then records an undo, and only then lets Register write. Register
 * sets m_modified after its first write; the constructor's failure path and the destructor both
 * pass that flag to ShouldUndo.
 */
#include "actions/FileAssociationAction.h"

#include "actions/PathUtil.h"
#include "actions/RegistrationTexts.h"
#include "actions/UninstallParams.h"
#include "installer/common/Console.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/InstallSettings.h"
#include "rudaz/Paths.h"
#include "rudaz/Registry.h"
#include "installer/common/Unthrowing.h"

#include <windows.h>

#include <exception>

namespace {

const char* const ClassesKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes";

const StepFailure AssociationStep = {
    RegistrationTexts::AssociationFailedCaption,
    RegistrationTexts::ContinueQuestion,
    RegistrationTexts::AssociationFailedCancelReason,
    ", aborting",
    ExitCode::FileAssociationFailed,
};

// The key's default value; throws RIDez::RegException.
void WriteDefault(const std::string& keyText, const std::string& value)
{
    RIDez::RegKey(keyText).SetString("", value, false);
}

}  // namespace

std::string DisplayProgId(const std::string& progId)
{
    std::string shown = progId;
    std::string::size_type first = shown.find('.');
    if (first == std::string::npos)
        return progId;
    shown[first] = ' ';
    std::string::size_type second = shown.find('.', first + 1);
    if (second == std::string::npos)
        return progId;
    shown[second] = ' ';
    // This searches the copy, where the first two periods are blanks already. "A.B.1" therefore
    // finds none and is returned whole from progId, while "A.B.1.2.C" becomes "A B 1.2 C".
    std::string::size_type last = shown.rfind('.');
    if (last == std::string::npos)
        return progId;
    shown[last] = ' ';
    return shown;
}

FileAssociationAction::FileAssociationAction(const std::string& progId, const std::string& extension,
                                             const std::string& description, const std::string& icon,
                                             const std::vector<ShellVerb>& verbs)
    : m_progIdKey(JoinPath(ClassesKey, progId)),
      m_extensionKey(JoinPath(ClassesKey, extension)),
      m_extension(extension)
{
    // An empty default value counts as no association: m_previousProgId stays empty, and an undo
    // then deletes the extension key instead of writing a value back.
    std::string previous;
    // Any failure to read (no key, no value, another type) means no
    // association to give back.
    if (RIDez::RegKey(m_extensionKey, RIDez::ErrorMode::Recording).QueryString("", true, previous))
        m_previousProgId = previous;

    const std::string consoleExtension = ToConsoleText(m_extension);
    if (!m_previousProgId.empty())
        WriteLine(RegistrationTexts::ReplacingAssociation(consoleExtension, DisplayProgId(m_previousProgId)));
    else
        WriteLine(RegistrationTexts::RegisteringAssociation(consoleExtension));

    // The undo of the step for the journal before the extension changes: a
    // run killed from here on leaves the next one what it needs to give the
    // extension back. The commands that the step and its caller append take
    // their places.
    if (m_previousProgId.empty())
        RecordUndoAhead(DelRegKey, m_extensionKey);
    else if (lstrcmpiA(m_previousProgId.c_str(), progId.c_str()) != 0)
        RecordUndoAhead(PrevFileAssoc, m_extension + ":" + m_previousProgId);

    // Nothing was recorded ahead if the extension already named this ProgID in any letter case, as
    // there is no other owner to return it to.
    try {
        Register(progId, description, icon, verbs);
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        const std::string consoleReason = ToConsoleText(reason);
        try {
            // If the policy returns, the constructor completes with whatever Register had written
            // by then, and the destructor still decides by m_modified whether to undo it.
            ApplyFailurePolicy(AssociationStep,
                               FailureTexts{RegistrationTexts::AssociationFailedBox(m_extension, reason),
                                            RegistrationTexts::AssociationFailedWarning(consoleExtension, consoleReason),
                                            RegistrationTexts::AssociationFailedAbort(consoleExtension, consoleReason)});
        } catch (...) {
            // The run ends inside this constructor, so no destructor will
            // give the extension back: an aborted run must not leave it
            // pointing to a half-written ProgID.
            if (ShouldUndo(m_modified))
                Undo();
            throw;
        }
    }
}

void FileAssociationAction::Register(const std::string& progId, const std::string& description,
                                     const std::string& icon, const std::vector<ShellVerb>& verbs)
{
    WriteDefault(m_extensionKey, progId);
    // Set directly after the first write and before the rest: a failure in that write leaves the
    // flag false, while a failure in any later one finds it true and the extension is given back.
    m_modified = true;
    AppendUninstallCommand(DelRegKey, m_extensionKey);

    WriteDefault(m_progIdKey, description);

    const std::string iconKey = JoinPath(m_progIdKey, "DefaultIcon");
    WriteDefault(iconKey, icon);
    AppendUninstallCommand(DelRegKey, iconKey);

    if (!verbs.empty()) {
        const std::string shellKey = JoinPath(m_progIdKey, "Shell");
        // The default value of Shell names the verb that Windows runs on a double click, so the
        // order of the list matters: its first entry becomes the default.
        WriteDefault(shellKey, verbs.front().name);
        for (const ShellVerb& verb : verbs) {
            const std::string verbKey = JoinPath(shellKey, verb.name);
            WriteDefault(verbKey, verb.name);
            const std::string commandKey = JoinPath(verbKey, "command");
            WriteDefault(commandKey, verb.command);
            // For a verb "open" the commands run Shell\open\command, Shell\open, then Shell after
            // the loop and the ProgID key last. In another order a parent would still hold subkeys
            // when its turn to be deleted came.
            AppendUninstallCommand(DelRegKey, commandKey);
            AppendUninstallCommand(DelRegKey, verbKey);
        }
        AppendUninstallCommand(DelRegKey, shellKey);
    }
    AppendUninstallCommand(DelRegKey, m_progIdKey);
}

FileAssociationAction::~FileAssociationAction()
{
    if (ShouldUndo(m_modified))
        Undo();
}

void FileAssociationAction::Undo() noexcept
{
    const bool restoring = !m_previousProgId.empty();
    // There are two layers here: the inner catch tells the user about a registry failure, and the
    // wrapper holds back anything else, such as a failure while a text is built. An exception
    // leaving this noexcept function would terminate the program.
    WithoutThrowing("FileAssociationAction::Undo", [&] {
        WriteLine(RegistrationTexts::RollbackAssociation(ToConsoleText(m_extension)));
        try {
            if (restoring)
                WriteDefault(m_extensionKey, m_previousProgId);
            else
                RIDez::RegKey(m_extensionKey).DeleteKey();
        } catch (const std::exception& e) {
            WriteLine(RegistrationTexts::AssociationRollbackFailed(restoring, ToConsoleText(e.what())));
            // The box waits for an answer, so an unattended run gets the console line alone.
            if (g_settings.interactive)
                ShowBox(RegistrationTexts::AssociationRollbackFailedBox(restoring, m_extension, e.what()).c_str(),
                            RegistrationTexts::AssociationRollbackFailedCaption(restoring), MB_ICONERROR | MB_OK);
        }
    });
}
