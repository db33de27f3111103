#include "installer/InstallerFileGate.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/FrontEndTexts.h"
#include "payload/InstallerFileCheck.h"
#include "rudaz/Handles.h"

#include <windows.h>

namespace {

std::string OwnFilePath()
{
    char buffer[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

// The ANSI name of a file in a folder whose name the code page cannot hold
// has '?' in it and opens nothing: on NT the wide name opens the file; on
// Windows 9x, whose wide call fails, the ANSI name is the file's own.
InstallerFileCheck CheckOwnFile(const std::string& ansiPath)
{
    std::wstring wide(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &wide[0], static_cast<DWORD>(wide.size()));
    if (length == 0 || length >= wide.size())
        return CheckInstallerFile(ansiPath);
    wide.resize(length);
    RIDez::UniqueFile file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return file ? CheckOpenInstallerFile(file.get()) : CheckInstallerFile(ansiPath);
}

std::string Reason(const InstallerFileCheck& check)
{
    switch (check.verdict) {
    case InstallerFileVerdict::Damaged:
        return "its contents do not match its integrity record";
    case InstallerFileVerdict::NoRecord:
        return "its integrity record is missing or unreadable";
    case InstallerFileVerdict::Unreadable:
        return "it cannot be read: " + check.failure;
    case InstallerFileVerdict::Intact:
        break;
    }
    return std::string();
}

}  // namespace

void RefuseDamagedInstaller()
{
    const std::string path = OwnFilePath();
    // A path beyond MAX_PATH is refused as unreadable: the check is never skipped.
    const InstallerFileCheck check =
        path.empty() ? InstallerFileCheck{InstallerFileVerdict::Unreadable, "GetModuleFileNameA() failed"}
                     : CheckOwnFile(path);
    if (check.verdict == InstallerFileVerdict::Intact)
        return;
    const std::string reason = Reason(check);
    const FatalFailure failure{DamagedInstallerCaption, ExitCode::InstallerDamaged, ExitCode::InstallerDamaged,
                               true};
    ReportFatal(failure, DamagedInstallerBoxText(path, reason), DamagedInstallerLine(path, reason));
}
