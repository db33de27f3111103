#include "ui/WindowFailure.h"

namespace {

// The windows run on the installer's single thread.
std::exception_ptr g_failure;

}  // namespace

void KeepWindowFailure(std::exception_ptr failure)
{
    // The first failure is the one to report.
    if (!g_failure)
        g_failure = failure;
}

bool HasWindowFailure() { return g_failure != nullptr; }

void RethrowWindowFailure()
{
    if (!g_failure)
        return;
    std::exception_ptr failure = g_failure;
    g_failure = nullptr;
    std::rethrow_exception(failure);
}
