// The window class of a package program's main window. The programs differ
// only in their window procedure, class name, icon and background; keeping
// the rest in one place keeps their windows alike.
#pragma once

#include <windows.h>

namespace OstranePackage {

// Registers the class with the icon resource iconId of instance, the arrow
// cursor and the system colour background (a COLOR_ value) as its brush.
// False when RegisterClassExW fails.
bool RegisterMainWindowClass(HINSTANCE instance, WNDPROC proc, const wchar_t* className, int iconId,
                             int background);

}  // namespace OstranePackage
