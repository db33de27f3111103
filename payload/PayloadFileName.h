// Which file names of the payload may be written: a name is joined to the
// installation directory as it stands, so one that is absolute, carries a
// drive or climbs out with ".." would write outside the installation.
#pragma once

#include <string>

// True when `name` stays inside the directory it is joined to. Both slash
// kinds separate components; a component of nothing but dots and blanks
// with two dots or more counts as "..", since Windows drops trailing dots
// and blanks from a component.
bool IsContainedFileName(const std::string& name);
