// The installer's first check once its command line is read: its own file
// against the integrity record the build wrote into it. A damaged file ends
// the run here, before the lock, the product key, the journal or the
// window's first page, so nothing is written on the machine (its log in the
// temporary folder aside) and a deployment tool learns from a code of its
// own that running the same file again cannot help.
#pragma once

// Returns when the file is intact. Otherwise the line naming the file (and
// in interactive mode an error box), then SilentExit(152).
void RefuseDamagedInstaller();
