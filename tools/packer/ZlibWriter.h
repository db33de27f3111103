// zlib compression of a whole file's bytes (RFC 1950: header 0x78 0xDA at
// the best level, deflate data, Adler-32 trailer), as the installer carries
// its uninstaller. Portable: the host packer and the Windows tests share it.
#pragma once

#include "tools/packer/PayloadWriter.h"

namespace Packer {

// Throws std::runtime_error when zlib fails.
Bytes CompressZlib(const Bytes& data);

}  // namespace Packer
