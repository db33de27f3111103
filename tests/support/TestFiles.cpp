/*
 * Deletes, probes, reads, writes and lists files by ANSI path, and splits text into lines. The two
 * recursive walks, RemoveTree and ListInto, skip "." and "..", which would otherwise lead them
 * round in circles or out of the tree. The byte-vector variants go through the string ones, so all
 * content is read and written in binary mode. Failures to open a file are not reported.
 */
#include "tests/support/TestFiles.h"

#include "rudaz/Handles.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Carries the path below root through the recursion, so results are relative: root "C:\t" with
// relative "a" searches "C:\t\a\*" and records a file there as "a\name". Directories themselves
// are not recorded, so an empty one leaves no trace.
void ListInto(const std::string& root, const std::string& relative, std::vector<std::string>* files)
{
    WIN32_FIND_DATAA data;
    std::string pattern = root + (relative.empty() ? "" : "\\" + relative) + "\\*";
    RIDez::UniqueFind find(FindFirstFileA(pattern.c_str(), &data));
    if (!find)
        return;
    // FindFirstFileA has already delivered the first entry, hence the test at the end.
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string child = relative.empty() ? name : relative + "\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListInto(root, child, files);
        else
            files->push_back(child);
    } while (FindNextFileA(find.get(), &data));
}

}  // namespace

void RemoveTree(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A read-only attribute would make the deletion fail. The attributes read above still tell a
    // file from a directory.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA data;
    RIDez::UniqueFind find(FindFirstFileA((path + "\\*").c_str(), &data));
    if (find) {
        do {
            std::string name = data.cFileName;
            if (name != "." && name != "..")
                RemoveTree(path + "\\" + name);
        } while (FindNextFileA(find.get(), &data));
    }
    RemoveDirectoryA(path.c_str());
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& path)
{
    // Binary mode keeps "\r\n" as it is on disk. A file that cannot be opened gives an empty
    // string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    const std::string content = ReadWholeFile(path);
    return std::vector<uint8_t>(content.begin(), content.end());
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A string built from a range keeps zero bytes, so binary data survives the detour.
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> ListFiles(const std::string& dir)
{
    std::vector<std::string> files;
    ListInto(dir, "", &files);
    // Enumeration order depends on the file system; sorting makes the list comparable with a fixed
    // one.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; a lone one stays in its line. "a\r\nb\n\nc"
        // gives "a", "b", "" and "c".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
