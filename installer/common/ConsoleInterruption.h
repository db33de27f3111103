// Console control events (Ctrl+C, Ctrl+Break, the console's close, logoff,
// shutdown) turned into an orderly stop. The handler only records the event;
// the run itself looks at the record at its safe points (between chunks of a
// file, between steps, after a child it waited for), so nothing is ever
// interrupted half-way through a Windows call. For the close, logoff and
// shutdown events Windows ends the process as soon as the handler returns,
// so the handler holds on until the process ends by itself: the rollback
// runs on the main thread meanwhile, within the seconds Windows allows.
#pragma once

#include <windows.h>

namespace ConsoleInterruption {

// What a run does once an event has arrived.
enum class Policy {
    // The installer: the next safe point writes the cancel line and throws
    // SilentExit(ExitCode::Interrupted), which rolls back as a failure would.
    StopAtSafePoint,
    // The uninstaller: it asks Requested() between kinds itself.
    Observe,
};

// Registers the handler once per process. A parent that made the process
// ignore Ctrl+C keeps that choice: the flag is inherited and left alone.
void Install(Policy policy);

// True once any control event has arrived.
bool Requested();
// The event that arrived first; 0 when none.
DWORD EventType();
// Close, logoff and shutdown: Windows allows only a few seconds from here.
bool ProcessIsEnding();
// Signalled when an event arrives, for waits that must end early.
HANDLE RequestedEvent();

// True under the StopAtSafePoint policy: the installer's children, which
// share no console with it, are ended when an event arrives.
bool StopsAtSafePoints();

// A safe point: with the StopAtSafePoint policy and an event recorded, writes
// "Installation canceled by user (interrupted), rolling back" once and throws
// SilentExit(ExitCode::Interrupted). Does nothing otherwise.
void StopIfRequested();

// The handler as Windows calls it; tests call it directly for the events no
// program can send to another (close, logoff, shutdown).
BOOL WINAPI HandleControlEvent(DWORD eventType);

}  // namespace ConsoleInterruption
