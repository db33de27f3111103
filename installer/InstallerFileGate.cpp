#include "installer/InstallerFileGate.h"

#include "ZeDezOva/Exceptions.h"
#include "installer/common/ExitCodes.h"
#include "installer/common/FailurePolicy.h"
#include "installer/common/FrontEndTexts.h"
#include "payload/InstallerFileCheck.h"

#include <windows.h>

namespace {

std::string OwnFilePath()
{
    char buffer[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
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
                     : CheckInstallerFile(path);
    if (check.verdict == InstallerFileVerdict::Intact)
        return;
    const std::string reason = Reason(check);
    const FatalFailure failure{DamagedInstallerCaption, ExitCode::InstallerDamaged, ExitCode::InstallerDamaged,
                               true};
    ReportFatal(failure, DamagedInstallerBoxText(path, reason), DamagedInstallerLine(path, reason));
}
