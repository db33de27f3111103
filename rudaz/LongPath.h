// The long form of a path: every component that exists, spelt as the file
// system spells it, 8.3 short names ("OSTRAN~1") replaced by the long name
// they stand for. A site is named by its directory's last component, so a
// short name would otherwise name another site than the one that lives there.
#pragma once

#include <string>

// fullPath with its existing part in long form (GetLongPathNameA where the
// system has it, one FindFirstFileA per component on Windows NT 4.0) and
// the part that does not exist yet as written. A path whose existing part
// cannot be read comes back unchanged.
// Components looks every component up with FindFirstFileA, as on Windows
// NT 4.0, even where GetLongPathNameA exists.
enum class LongNameLookup { Best, Components };
std::string LongPathForm(const std::string& fullPath, LongNameLookup lookup = LongNameLookup::Best);

// The one form of a directory given by the administrator, from the command
// line or the installer window: FullDirectoryPath, then LongPathForm.
std::string InstallationDirectoryForm(const std::string& typed);
