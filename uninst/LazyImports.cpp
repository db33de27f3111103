// The uninstaller binds the common controls on first use instead of
// importing them. The common controls are no known system library: a static
// import is looked for beside the program first, and the relocated copy runs
// from a temporary folder. Bound here, the library comes from the common
// controls that the manifest names, or from the system directory, and a run
// without a window does not load it at all.
//
// Only the uninstaller program links this file; the tests import normally.
#include "rudaz/LazyImport.h"

#define LAZY_LIBRARY(id, file, from) RIDEZ_LAZY_LIBRARY(id, file, from)
#define LAZY_IMPORT(library, name, bytes) RIDEZ_LAZY_IMPORT(library, name, bytes)
#include "uninst/LazyImportList.h"
