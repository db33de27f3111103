/*
 * Builds the messages for failures while unpacking a package, as plain strings that the caller
 * throws or reports. The functions keep no state, so the decoding thread can use them as well as
 * the consumer's. Those for failed file calls take the error code as a parameter instead of asking
 * for the last error, which other calls could have changed by then.
 */
#include "payload/PayloadErrorTexts.h"

#include "ZeDezOva/WinErrorText.h"

namespace PayloadText {

std::string InsufficientStreamLength() { return "WriteFilesFromLzmaStream: insufficient stream length"; }

std::string IncorrectStreamProperties() { return "LzmaDecodeProperties() failed: incorrect stream properties"; }

std::string EndMarkerNotSupported() { return "WriteFilesFromLzmaStream: end-of-stream marker not supported"; }

// Carries the decoder library's result code as a number: SZ_ERROR_INPUT_EOF, which DecodeAhead
// passes when input runs out, gives "error 6".
std::string DecoderFailed(int resultCode) { return "LzmaDecode() failed: error " + std::to_string(resultCode); }

std::string UnsupportedHeaderSize(uint32_t length)
{
    // The maximum is fixed text here, so it must be kept equal to the limit the caller enforces.
    return "WriteFilesFromLzmaStream::ProcessOutBytes(): unsupported header message size " +
           std::to_string(length) + ", maximum: 4096";
}

std::string InvalidFramingState() { return "WriteFilesFromLzmaStream::ProcessOutBytes() - invalid state"; }

std::string StreamEndsInsideFile() { return "WriteFilesFromLzmaStream: the package ends inside a file"; }

std::string DataBeyondDeclaredSize()
{
    return "WriteFilesFromLzmaStream: the package holds more data than its declared size";
}

std::string UnsupportedHeaderType(BYTE type)
{
    // The type is printed as a number, not as a character: 7 gives "type 7".
    return "WriteFilesFromLzmaStream::ProcessHeader() - unsupported header message type " +
           std::to_string(static_cast<unsigned>(type));
}

std::string FileHasNoName() { return "WriteFilesFromLzmaStream::ProcessData() - file to write has no name"; }

std::string FileNameOutsideTarget(const std::string& name)
{
    return "WriteFilesFromLzmaStream::ProcessData() - file name '" + name +
           "' leads outside the installation directory";
}

std::string CreateFileFailed(const std::string& path, DWORD errorCode)
{
    return "Error creating target installation file '" + path +
           "' - CreateFile() failed with the following error: " + WinErrorText(errorCode);
}

std::string WriteFileFailed(const std::string& path, DWORD errorCode)
{
    return "Error writing to target installation file '" + path +
           "' - WriteFile() failed with the following error: " + WinErrorText(errorCode);
}

// For a write that succeeded but stored too little; there is no error code to explain it, so both
// byte counts are given.
std::string WriteFileShort(const std::string& path, DWORD written, DWORD asked)
{
    return "Error writing to target installation file '" + path + "' - WriteFile() wrote " +
           std::to_string(written) + " bytes instead of " + std::to_string(asked);
}

}  // namespace PayloadText
