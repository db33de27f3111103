// The window that owns the installer's message boxes: none, except while an
// interactive installation shows its progress window. Owned by it, a
// question stays above it and keeps it disabled until it is answered, so
// the window can never hide the question it is waiting for.
#pragma once

#include <windows.h>

HWND MessageBoxOwner();
void SetMessageBoxOwner(HWND window);
