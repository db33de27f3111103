// The functions the installer and the uninstaller bind on first use, read
// from the lists that their binding code is generated from
// (installer/LazyImportList.h, uninst/LazyImportList.h).
#pragma once

#include "tests/unit/imports/PeImports.h"

#include <vector>

// Each as an import: dll as the list names it, e.g. "user32.dll".
const std::vector<PeImport>& InstallerLazyImports();
const std::vector<PeImport>& UninstallerLazyImports();
