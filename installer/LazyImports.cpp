// The installer binds every function of user32, gdi32, comctl32, shell32,
// ole32 and advapi32 on its first call instead of importing it. Under Wine, loading
// user32 and gdi32 at start costs more than starting and ending a trivial
// program does, plus megabytes of private memory, and ole32 brings combase
// and rpcrt4, advapi32 sechost and ucrtbase; yet only the window, the
// message boxes, the shortcuts, the COM server, the last shell notification
// and the registry and security work need them. A run that does none of
// that (usage, a refused command line) now loads none of them.
//
// rudaz/LazyImport.h defines, for each function of installer/LazyImportList.h,
// the import pointer "__imp__NAME@BYTES" that the program's calls go
// through and the function's own symbol "_NAME@BYTES". The installer's own
// objects are linked before the import libraries, so these definitions win
// and the libraries leave the import table; a function missing from the list
// is imported again (the import tests name it).
//
// Only the installer program links this file; the tests import normally.
#include "rudaz/LazyImport.h"

#define LAZY_LIBRARY(id, file, from) RIDEZ_LAZY_LIBRARY(id, file, from)
#define LAZY_IMPORT(library, name, bytes) RIDEZ_LAZY_IMPORT(library, name, bytes)
#include "installer/LazyImportList.h"
