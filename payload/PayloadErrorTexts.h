// Every failure text of the payload writer, built here and nowhere else:
// these texts are part of the installer's console interface.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace PayloadText {

std::string InsufficientStreamLength();
std::string IncorrectStreamProperties();
std::string EndMarkerNotSupported();
std::string DecoderFailed(int resultCode);
std::string UnsupportedHeaderSize(uint32_t length);
std::string InvalidFramingState();
std::string StreamEndsInsideFile();
std::string DataBeyondDeclaredSize();
std::string UnsupportedHeaderType(BYTE type);
std::string FileHasNoName();
std::string FileNameOutsideTarget(const std::string& name);
std::string CreateFileFailed(const std::string& path, DWORD errorCode);
std::string WriteFileFailed(const std::string& path, DWORD errorCode);
std::string WriteFileShort(const std::string& path, DWORD written, DWORD asked);

}  // namespace PayloadText
