// Which packages the packer refuses because the installer could not install
// them: the installer writes a package's files flat into the installation
// directory and refuses (with 150, after it has begun writing) a name that
// climbs out, carries a drive or names a device, so a package with
// subfolders or with such a name is refused here, at build time, instead.
// The host's names are bytes of the Linux file system; the rule is the
// installer's (payload/PayloadFileName.h) for one component of ASCII.
#pragma once

#include <string>

namespace Packer {

// Empty when the installer can write a file of this name into its
// directory; otherwise why not.
std::string RefusedFileName(const std::string& name);

}  // namespace Packer
