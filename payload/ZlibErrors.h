// Failures of the zlib extraction, one class per kind, so that a caller (or
// a test) can tell a damaged resource from an unwritable target. Each text
// says what went wrong and on which file.
#pragma once

#include <exception>
#include <string>

// Common base: the complete message, built in ZlibErrors.cpp.
class ZlibExtractError : public std::exception {
public:
    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    explicit ZlibExtractError(std::string message) : m_message(std::move(message)) {}

private:
    std::string m_message;
};

// The output file could not be created or truncated.
class ZlibOpenError : public ZlibExtractError {
public:
    ZlibOpenError(const std::string& path, unsigned long winError);
};
// Writing (or closing) the output file failed, or wrote less than asked.
class ZlibWriteError : public ZlibExtractError {
public:
    ZlibWriteError(const std::string& path, unsigned long winError);
    ZlibWriteError(const std::string& path, unsigned long written, unsigned long asked);
};
// The two header bytes are not a zlib header (check bits wrong, or too short).
class ZlibHeaderError : public ZlibExtractError {
public:
    explicit ZlibHeaderError(const std::string& path);
};
// A compression method other than deflate with a window of at most 32 KiB.
class ZlibUnsupportedMethodError : public ZlibExtractError {
public:
    ZlibUnsupportedMethodError(const std::string& path, unsigned method, unsigned windowBits);
};
// The stream needs a preset dictionary, which we never have.
class ZlibPresetDictionaryError : public ZlibExtractError {
public:
    explicit ZlibPresetDictionaryError(const std::string& path);
};
// The data inflated, but its Adler-32 differs from the stream's trailer.
class ZlibAdler32Error : public ZlibExtractError {
public:
    ZlibAdler32Error(const std::string& path, unsigned long expected, unsigned long actual);
};
// The deflate data is damaged (zlib's own reason is appended).
class ZlibBadBlockError : public ZlibExtractError {
public:
    ZlibBadBlockError(const std::string& path, const char* reason);
};
// The resource ended before the deflate data or its trailer did.
class ZlibUnexpectedEndError : public ZlibExtractError {
public:
    explicit ZlibUnexpectedEndError(const std::string& path);
};
