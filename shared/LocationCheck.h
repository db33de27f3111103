// A location typed into the installer window, checked when Install is
// pressed for what the run would refuse, so that the window can say so and
// stay open with every choice kept instead of ending the run: whatever the
// run's own target checks refuse (TargetLocationProblem: a root or a
// device, a path too long, another site's directory), an empty or invalid name
// (which may hold the "?" that the window's ANSI box makes of a character
// the code page cannot hold) and a drive that does not exist, for which the
// run's directory creation would fail. Each refusal carries the caption and
// text of the box the run would show. What only creating the directory can
// find out (a folder without write access, a full disk) stays the run's.
#pragma once

#include <optional>
#include <string>

struct LocationRefusal {
    const char* caption;
    std::string text;
};

// Nothing when the run takes the location; checks only, writes nothing.
std::optional<LocationRefusal> RefuseLocation(const std::string& typed);
