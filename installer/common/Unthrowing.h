// The one way of the places that must not throw: undo paths, destructors,
// and what runs once a run's outcome is decided. Whatever the work throws is
// caught and written to the run's log, with its text and where it was
// caught; the console shows nothing of it, since such a place has already
// said there what it could.
#pragma once

#include <exception>

// Writes "Caught in <where>: <the exception's text>" to the run's log, a
// line that is not shown. Never throws.
void LogCaught(const char* where, std::exception_ptr caught) noexcept;

template <typename Work>
void WithoutThrowing(const char* where, Work&& work) noexcept
{
    try {
        work();
    } catch (...) {
        LogCaught(where, std::current_exception());
    }
}
