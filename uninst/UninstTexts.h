// The uninstaller's own texts and result codes, in one place.
#pragma once

#include <windows.h>

namespace UninstText {
const char* const DefaultCaption = "Tessaro Uninstaller";
const char* const ProductNameMissing = "ProductName parameter is missing.";
const char* const InformationMissing = "Uninstallation information is missing or corrupted.";
const char* const Usage = "Usage: Uninst ProductName";
const char* const RemovalUnavailable = "This uninstaller cannot remove an installation yet.";
}  // namespace UninstText

// Process exit codes and the value written to the "-result=" block.
enum UninstResult : DWORD {
    UninstCompleted = 0,
    UninstHandedToCopy = 1,
    UninstNoProductName = 11,
    UninstBadInformation = 12,
    UninstStopped = 13,
};
