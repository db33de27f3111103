/*
 * Keeps one process-wide window handle, null until a caller sets it.
 */
#include "installer/common/MessageBoxOwner.h"

namespace {

HWND g_owner = nullptr;

}  // namespace

HWND MessageBoxOwner() { return g_owner; }

void SetMessageBoxOwner(HWND window) { g_owner = window; }
