// The functions the uninstaller binds on first use instead of importing
// (uninst/LazyImports.cpp says why), in the form of
// installer/LazyImportList.h. The import tests read it too.
LAZY_LIBRARY(comctl32, "comctl32.dll", SideBySide)

LAZY_IMPORT(comctl32, ImageList_Create, 20)
LAZY_IMPORT(comctl32, ImageList_Destroy, 4)
LAZY_IMPORT(comctl32, ImageList_ReplaceIcon, 12)
LAZY_IMPORT(comctl32, InitCommonControls, 0)
