// The uninstaller binds the common controls, and the window, drawing, shell
// and COM libraries, on first use instead of importing them. The common
// controls are no known system library: a static import is looked for
// beside the program first, and the relocated copy runs from a temporary
// folder. The others are, but their own imports are resolved while the
// program starts, before main can narrow the search, with the program's
// folder searched first. Bound here, each library comes from the system directory
// (the common controls from those the manifest names, if it does), after the
// search is narrowed, and a run without a window does not load the common
// controls at all.
//
// Only the uninstaller program links this file; the tests import normally.
#include "rudaz/LazyImport.h"

#define LAZY_LIBRARY(id, file, from) RIDEZ_LAZY_LIBRARY(id, file, from)
#define LAZY_IMPORT(library, name, bytes) RIDEZ_LAZY_IMPORT(library, name, bytes)
#include "uninst/LazyImportList.h"
