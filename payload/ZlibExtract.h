// Inflating a zlib-compressed resource (RFC 1950 around RFC 1951) into a
// file: how the installer writes the uninstaller it carries. The data
// streams from the resource to the file in chunks and is never held whole.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// Inflates the "BINARY" resource `id` of the program into the file at
// `path`, creating or truncating it. Throws InstallError when the resource
// cannot be had, and one of the ZlibErrors.h classes when the file cannot be
// written or the data is damaged (a partly written file is left as it is).
void ExtractZlibResource(const std::string& path, WORD id);

// The same for zlib data already in memory.
void InflateZlibToFile(const BYTE* data, std::size_t size, const std::string& path);
