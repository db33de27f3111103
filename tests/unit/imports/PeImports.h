// The static and delay-load imports of a 32-bit PE file, read from the file
// itself (not through the loader, which would resolve them on this system).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct PeImport {
    std::string dll;       // as the file names it, e.g. "KERNEL32.dll"
    std::string function;  // the name, or "#<ordinal>" for an import by ordinal
    bool delayed = false;  // from the delay-load directory
};

// Thrown for a file that is not a well-formed 32-bit PE image.
class PeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every import of the image held in bytes, in the order of its tables.
std::vector<PeImport> ReadPeImports(const std::vector<uint8_t>& bytes);

// True when bytes start like a PE image ("MZ" and a "PE\0\0" signature).
bool LooksLikePeImage(const std::vector<uint8_t>& bytes);
