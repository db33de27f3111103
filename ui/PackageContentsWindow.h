// The tool window that shows what the package contains (RTF resource 130):
// modeless, owned by the installer window, opened at the mouse cursor, its
// document always filling it. On its destruction it tells its owner with
// PackageWindowDestroyed, so the owner can forget the handle.
#pragma once

#include "ui/DialogTemplateBuilder.h"

#include <windows.h>

inline constexpr UINT PackageWindowDestroyed = WM_USER + 1;

// The template the installer window builds once.
DialogTemplateBuilder PackageContentsTemplate();

// Null when the window could not be made; a failure of its initialisation
// (the resource) is kept as a window failure.
HWND CreatePackageContentsWindow(HWND owner, const DialogTemplateBuilder& dialogTemplate);
