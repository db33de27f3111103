// The exit code with which a step ends the run, for tests that call steps
// in-process.
#pragma once

#include "ZeDezOva/Exceptions.h"

// Runs body and returns the code of the SilentExit it throws, or -1 when it
// returns normally.
template <typename Body>
long ExitCodeOf(Body body)
{
    try {
        body();
    } catch (const SilentExit& e) {
        return static_cast<long>(e.ExitCode());
    }
    return -1;
}
