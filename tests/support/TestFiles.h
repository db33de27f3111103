// File-system helpers for tests that look at what a program left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Deletes a directory tree (or a file); a missing path is fine.
void RemoveTree(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
// The same two for data that the caller holds as bytes.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Relative paths of the files below dir, sorted, with backslashes.
std::vector<std::string> ListFiles(const std::string& dir);
// Splits program output into lines; CRLF and LF both end a line, and the
// text after the last line break (if any) is the last element.
std::vector<std::string> SplitLines(const std::string& text);
