// What a successful installation tells the user at its end.
#pragma once

// The "installation completed" box in interactive mode, then the line in both
// modes.
void ReportCompletion();
