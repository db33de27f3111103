/*
 * Compresses a buffer in a single zlib call, with the output sized beforehand for the worst case.
 */
#include "tools/packer/ZlibWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace Packer {

Bytes CompressZlib(const Bytes& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(size);
    // compress2 replaces size, the room offered, with the length written, which the resize below
    // relies on.
    int result = compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    if (result != Z_OK)
        throw std::runtime_error("compress2() failed: error " + std::to_string(result));
    packed.resize(size);
    return packed;
}

}  // namespace Packer
