// The functions the installer binds on first use, read from the list that
// its binding code is generated from (installer/LazyImportList.h).
#pragma once

#include "tests/unit/imports/PeImports.h"

#include <vector>

// Each as an import: dll as the list names it, e.g. "user32.dll".
const std::vector<PeImport>& InstallerLazyImports();
