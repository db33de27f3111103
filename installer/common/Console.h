// What the installer shows, on one path: console lines on standard output,
// flushed at once, so that a script reading the installer's output sees each
// step as it runs, and message boxes. The run's log (RunLog) is fed here, so
// every line and box shown is logged without a call of its own.
// Standard output stays in the C runtime's text mode, so every line break
// reaches the reader as CR LF, like any other console program's.
#pragma once

#include <windows.h>

#include <string>

void WriteLine(const std::string& line);

// Told every line WriteLine writes, after it is written; none by default.
using ConsoleLineObserver = void (*)(const std::string& line);
void SetConsoleLineObserver(ConsoleLineObserver observer);

// A line of a child program's output, on whatever thread reads it: the
// child's lines reach the console and the log without WriteLine, which
// belongs to the run's own thread. Told to the observer, if any (none by
// default), which must not touch a window from there.
using ChildLineObserver = void (*)(const std::string& line);
void SetChildLineObserver(ChildLineObserver observer);
void NoteChildLine(const std::string& line);

void WriteErrorText(const std::string& text);  // standard error, written as given
// MessageBoxA owned by MessageBoxOwner() (no window unless the progress
// window is open), its text broken to fit the screen (FitBoxText) and
// logged as given; returns its answer.
int ShowBox(const std::string& text, const char* caption, UINT style);
// Standard output only, not logged: the lines about the log itself.
void WriteConsoleOnlyLine(const std::string& line);
