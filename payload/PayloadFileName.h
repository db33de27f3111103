// Which file names of the payload may be written: a name is joined to the
// installation directory as it stands, so one that is absolute, carries a
// drive or climbs out with ".." would write outside the installation, and one
// that names a device (CON, NUL, COM1, ...) would send the file's bytes to
// that device instead of the disk.
#pragma once

#include <string>

// True when `name` stays inside the directory it is joined to. Both slash
// kinds separate components; a component of nothing but dots and blanks
// with two dots or more counts as "..", since Windows drops trailing dots
// and blanks from a component. A component is a device name when what stands
// before its first dot or colon, without trailing blanks, is CON, PRN, AUX,
// NUL, COM1 to COM9 or LPT1 to LPT9 in any letter case: Windows reads
// "nul.txt" and "Com1 .log" as the device too.
bool IsContainedFileName(const std::string& name);
