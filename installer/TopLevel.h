// The installer's top level: the four handlers that turn whatever ends the
// installation into console output, a message box in interactive mode, and
// the process exit code. The install actions live inside the body, so they
// have undone themselves before any handler writes its line.
#pragma once

#include <functional>

// Runs body (which returns normally when the installation succeeded) and
// returns the exit code: 0, a SilentExit's code, 201 for CmdLine::Err, 150 for
// anything else. After 200 and 201 the usage text follows on stdout.
int RunWithTopLevelHandlers(const std::function<void()>& body);
