/*
 * Puts a configuration file into the installation directory and reports where it came from.
 * RunSetup tries the given settings file first, then a configuration that is already there, and
 * writes the default text last; the flag placed carries the result of the first step to the
 * others. A settings file that cannot be copied ends the run unless -force was given, and a
 * default that cannot be written ends it in either case, both with ExitSetupFailed.
 */
#include "package/server/Setup.h"

#include "package/ServiceName.h"
#include "package/server/ServerFailure.h"
#include "package/server/ServerMessages.h"

#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Handles.h"

#include <windows.h>

namespace OstraneServer {

const wchar_t* const ConfigFileName = L"Ostrane.osf";

namespace {

bool FileExists(const std::wstring& path)
{
    // A directory of this name does not count as a file; RunSetup then tries to create the file,
    // which fails and is reported.
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True when both paths name one file, whatever their forms: a reinstallation
// may be handed the very configuration the removal kept.
bool SameFile(const std::wstring& a, const std::wstring& b)
{
    // Access 0 with full sharing lets the files be identified even while another program has them
    // open for writing.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    RIDez::UniqueFile first(CreateFileW(a.c_str(), 0, share, nullptr, OPEN_EXISTING, 0, nullptr));
    RIDez::UniqueFile second(CreateFileW(b.c_str(), 0, share, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION one = {};
    BY_HANDLE_FILE_INFORMATION other = {};
    // Volume serial number and file index together identify a file, and both handles stay open
    // while they are compared. A path that cannot be opened gives false, so a first installation
    // goes on to copy.
    return first && second && GetFileInformationByHandle(first.get(), &one) &&
           GetFileInformationByHandle(second.get(), &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

// Returns false with the reason when the settings file cannot be copied.
bool CopySettings(const std::wstring& settingsFile, const std::wstring& configPath, std::string& reason)
{
    // FALSE lets the copy replace an existing configuration: a settings file named on the command
    // line wins over it.
    if (!CopyFileW(settingsFile.c_str(), configPath.c_str(), FALSE)) {
        reason = FailedCallText("CopyFileW()", GetLastError());
        return false;
    }
    // The copy inherits a read-only source's attribute; the settings tool must
    // be able to save over it.
    SetFileAttributesW(configPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    return true;
}

void WriteDefaultConfiguration(const std::wstring& configPath, const std::wstring& installDirectory)
{
    // CREATE_NEW fails if the file exists, so a configuration that appeared after the FileExists
    // check is not overwritten.
    RIDez::UniqueFile file(CreateFileW(configPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw ServerFailure(ExitSetupFailed,
                            ConfigNotWrittenText(configPath, FailedCallText("CreateFileW()", GetLastError())));
    std::string text = DefaultConfiguration(installDirectory);
    DWORD written = 0;
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size()) {
        // The code is saved first because the clean-up calls can change it. The handle must be
        // closed before the deletion, since the file was opened without sharing. A partial file
        // left behind would be kept by the next run as an existing configuration.
        DWORD error = GetLastError();
        file.reset();
        DeleteFileW(configPath.c_str());
        throw ServerFailure(ExitSetupFailed, ConfigNotWrittenText(configPath, FailedCallText("WriteFile()", error)));
    }
}

}  // namespace

std::string DefaultConfiguration(const std::wstring& installDirectory)
{
    // The service name comes from the same function RegisterService uses, so the file and the
    // service agree as long as both are given the same directory.
    return "; Tessaro Ostrane settings\r\n"
           "[Server]\r\n"
           "ListenAddress=0.0.0.0\r\n"
           "Port=22\r\n"
           "ServiceName=" +
           OstranePackage::ServiceNameForDirectory(installDirectory) +
           "\r\n"
           "[Sftp]\r\n"
           "Plugin=\r\n";
}

void RunSetup(const ServerCommand& command, const std::wstring& installDirectory)
{
    std::wstring configPath = installDirectory + L"\\" + ConfigFileName;
    bool placed = false;
    if (command.hasSettingsFile && SameFile(command.settingsFile, configPath)) {
        // Copying a file onto itself fails; it is already where it belongs.
        Say(ConfigKeptText(configPath));
        // Without this the block below would find the file and report it as kept a second time.
        placed = true;
    } else if (command.hasSettingsFile) {
        std::string reason;
        if (CopySettings(command.settingsFile, configPath, reason)) {
            Say(SettingsCopiedText(command.settingsFile, configPath));
            placed = true;
        } else if (command.force) {
            // placed stays false here, so the run falls back to the existing configuration or the
            // default and can still succeed.
            Say(SettingsIgnoredWarningText(command.settingsFile, reason));
        } else {
            throw ServerFailure(ExitSetupFailed, SettingsUnusableText(command.settingsFile, reason));
        }
    }
    if (!placed) {
        if (FileExists(configPath)) {
            Say(ConfigKeptText(configPath));
        } else {
            WriteDefaultConfiguration(configPath, installDirectory);
            Say(ConfigWrittenText(configPath));
        }
    }
    // Reached only with a configuration in place; in this function, interactive changes nothing
    // but the wording.
    Say(SetupCompleteText(command.interactive));
}

}  // namespace OstraneServer
