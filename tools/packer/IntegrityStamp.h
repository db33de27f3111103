// Writing an installer file's integrity record (payload/IntegrityLayout.h)
// after the file is linked, and again after a resource of it has been
// replaced. Portable C++: the host packer's "stamp" and the Windows tests'
// installer variants both compile this file.
#pragma once

#include <string>

namespace Packer {

// Writes the record of the installer at `path` in place. Throws
// std::runtime_error, naming the file, when it cannot be read or written,
// holds no record resource, or is signed already (stamping would break the
// signature: a release is stamped first and signed after).
void StampInstaller(const std::string& path);

}  // namespace Packer
