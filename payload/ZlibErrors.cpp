/*
 * Builds the message of each extraction failure in the constructor, so that what() only hands out
 * a finished string. Failures of the target file start with their own wording and end in the
 * Windows error text or the byte counts; failures of the compressed data share one prefix that
 * names the file.
 */
#include "payload/ZlibErrors.h"

#include "ZeDezOva/WinErrorText.h"

#include <cstdio>

namespace {

std::string Extracting(const std::string& path) { return "Cannot extract '" + path + "': "; }

// Pads to eight digits, so 1 becomes "0x00000001"; those ten characters and the terminator fit the
// buffer.
std::string Hex32(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", value);
    return text;
}

}  // namespace

ZlibOpenError::ZlibOpenError(const std::string& path, unsigned long winError)
    : ZlibExtractError("Cannot open '" + path + "' for writing: " + WinErrorText(winError))
{
}

ZlibWriteError::ZlibWriteError(const std::string& path, unsigned long winError)
    : ZlibExtractError("Error writing to '" + path + "': " + WinErrorText(winError))
{
}

// For a write that Windows reported as successful but that fell short: there is no error code to
// explain, so the two counts stand in its place.
ZlibWriteError::ZlibWriteError(const std::string& path, unsigned long written, unsigned long asked)
    : ZlibExtractError("Error writing to '" + path + "': wrote " + std::to_string(written) +
                       " bytes instead of " + std::to_string(asked))
{
}

ZlibHeaderError::ZlibHeaderError(const std::string& path)
    : ZlibExtractError(Extracting(path) + "the compressed data has no valid zlib header")
{
}

ZlibUnsupportedMethodError::ZlibUnsupportedMethodError(const std::string& path, unsigned method,
                                                       unsigned windowBits)
    : ZlibExtractError(Extracting(path) + "unsupported zlib compression method " + std::to_string(method) +
                       " with a window of " + std::to_string(windowBits) + " bits")
{
}

ZlibPresetDictionaryError::ZlibPresetDictionaryError(const std::string& path)
    : ZlibExtractError(Extracting(path) + "the zlib stream needs a preset dictionary")
{
}

ZlibAdler32Error::ZlibAdler32Error(const std::string& path, unsigned long expected, unsigned long actual)
    : ZlibExtractError(Extracting(path) + "Adler-32 mismatch: the stream says " + Hex32(expected) +
                       ", the inflated data has " + Hex32(actual))
{
}

// The reason is zlib's message pointer, which may be null; a null must not reach the string
// concatenation, so a fixed phrase replaces it.
ZlibBadBlockError::ZlibBadBlockError(const std::string& path, const char* reason)
    : ZlibExtractError(Extracting(path) + "damaged deflate data (" + (reason ? reason : "no reason given") + ")")
{
}

ZlibUnexpectedEndError::ZlibUnexpectedEndError(const std::string& path)
    : ZlibExtractError(Extracting(path) + "the compressed data ends unexpectedly")
{
}
