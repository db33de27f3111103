// A file's access list as text and back, for the journal of a running
// installation: the self-relative security descriptor that
// GetNamedSecurityInfoA gives, in hexadecimal digits. The text holds no
// blank, quote or colon, so it can stand in a command of the uninstall
// parameter string; a string security descriptor cannot, since Windows NT 4.0
// has no conversion for it.
#pragma once

#include "rudaz/WinSecurity.h"

#include <string>

namespace RIDez {

// Throws SystemError when the descriptor is not a valid self-relative one.
std::string FileDaclText(const FileDacl& dacl);
// The descriptor, its DACL and its control word (read as ReadFileDacl reads
// it). Throws std::exception when the text is not one FileDaclText wrote:
// an odd count or another character than a hexadecimal digit, a descriptor
// whose parts lie outside the text, or one without a DACL.
FileDacl FileDaclFromText(const std::string& text);

}  // namespace RIDez
