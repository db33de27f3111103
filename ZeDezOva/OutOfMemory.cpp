#include "ZeDezOva/StructuredException.h"

#include <new>

namespace {

// The product reports a failed allocation with its own wording, not the
// runtime library's "std::bad_alloc".
class OutOfMemory : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

}  // namespace

void ThrowOutOfMemory() { throw OutOfMemory(); }

void InstallOutOfMemoryHandler() { std::set_new_handler(&ThrowOutOfMemory); }
