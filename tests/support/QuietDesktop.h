// Wine starts its desktop process for the first program that needs the
// desktop window and hands it that program's standard error. When that
// program's output is a pipe a test (or the test runner) reads, the desktop
// holds the pipe open and the read never ends. Tests that start programs
// which may be the first to need the desktop call this first: it starts the
// desktop from the test process with a standard error nobody reads.
#pragma once

void StartDesktopQuietly();
