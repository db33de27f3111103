#include "uninst/Uninstaller.h"

#include "uninst/UninstTexts.h"

DWORD RunUninstaller(const UninstOptions& options, const UninstLog& log)
{
    if (options.productName.empty()) {
        // The user sees the status lines, not the loading failure's own text.
        log.Write(UninstText::InformationMissing, Severity::Error);
        if (!options.unattended)
            log.Write(UninstText::Usage, Severity::Information);
        return UninstNoProductName;
    }
    // Reading the site's Uninstall entry and executing its commands are not
    // part of this program yet; saying so beats reporting a removal that did
    // not happen.
    log.Write(UninstText::RemovalUnavailable, Severity::Error);
    return UninstStopped;
}
