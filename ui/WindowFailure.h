// Exceptions must not unwind through the system's window code, so the
// window procedures of the installer catch what their work throws and keep
// it here; the code that ran the window rethrows it once the window is gone.
#pragma once

#include <exception>

void KeepWindowFailure(std::exception_ptr failure);
bool HasWindowFailure();
// Rethrows (and forgets) the kept failure, if any.
void RethrowWindowFailure();
