// The installation driver: one installation from the command line to the
// exit code.
#pragma once

// Runs the whole installation and returns the process exit code.
int RunInstaller();
