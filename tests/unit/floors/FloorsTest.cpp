// The floors of the product's folders: every #include "…" of a product
// folder names a folder that the README's layout table lets it include.
// The table is the input, so the README and the code cannot drift apart.
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The folders a folder may include, itself among them; keyed by folder
// name with its trailing slash ("installer/common/").
using FloorTable = std::map<std::string, std::set<std::string>>;

std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    size_t start = row.find('|');
    while (start != std::string::npos) {
        const size_t end = row.find('|', start + 1);
        if (end == std::string::npos)
            break;
        cells.push_back(row.substr(start + 1, end - start - 1));
        start = end;
    }
    return cells;
}

std::vector<std::string> BacktickedNames(const std::string& cell)
{
    std::vector<std::string> names;
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
        const size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(cell.substr(open + 1, close - open - 1));
        open = close;
    }
    return names;
}

// The table under "## Layout" whose header has the columns "folder" and
// "may include".
FloorTable ReadFloorTable(const std::string& readme)
{
    FloorTable table;
    const std::vector<std::string> lines = SplitLines(readme);
    size_t i = 0;
    while (i < lines.size() && lines[i] != "## Layout")
        ++i;
    for (; i < lines.size(); ++i) {
        if (lines[i].rfind("| folder |", 0) == 0)
            break;
    }
    if (i == lines.size())
        return table;
    const std::vector<std::string> header = Cells(lines[i]);
    size_t mayInclude = header.size();
    for (size_t c = 0; c < header.size(); ++c)
        if (header[c] == " may include ")
            mayInclude = c;
    for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        const std::vector<std::string> folder = cells.empty() ? std::vector<std::string>() : BacktickedNames(cells[0]);
        if (folder.size() != 1 || mayInclude >= cells.size())
            continue;
        std::set<std::string>& allowed = table[folder[0]];
        allowed.insert(folder[0]);
        for (const std::string& name : BacktickedNames(cells[mayInclude]))
            allowed.insert(name);
    }
    return table;
}

// The table folder that holds path: the longest that begins it.
std::string FolderOf(const FloorTable& table, const std::string& path)
{
    std::string best;
    for (const auto& row : table)
        if (path.rfind(row.first, 0) == 0 && row.first.size() > best.size())
            best = row.first;
    return best;
}

bool IsSource(const std::string& name)
{
    for (const char* extension : {".cpp", ".h", ".rc"}) {
        const std::string ending(extension);
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

// Every source file below folder (relative, with a trailing slash), down
// to the folders the table lists of their own.
void CollectSources(const FloorTable& table, const std::string& folder, std::vector<std::string>& files)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((SourcePath(folder) + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::string sub = folder + name + "/";
            if (table.count(sub) == 0)
                CollectSources(table, sub, files);
        } else if (IsSource(name)) {
            files.push_back(folder + name);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// "path:line: folder/ includes "x/y.h"" for each include the table forbids.
std::vector<std::string> UpwardIncludes(const FloorTable& table, const std::string& file)
{
    std::vector<std::string> found;
    const std::string own = FolderOf(table, file);
    const std::vector<std::string> lines = SplitLines(ReadWholeFile(SourcePath(file)));
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line.compare(hash, 1, "#") != 0)
            continue;
        const size_t word = line.find_first_not_of(" \t", hash + 1);
        if (word == std::string::npos || line.compare(word, 7, "include") != 0)
            continue;
        const size_t open = line.find('"', word);
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string included = line.substr(open + 1, close - open - 1);
        // Without a folder it is beside the file (or a library's own).
        if (included.find('/') == std::string::npos)
            continue;
        const std::string target = FolderOf(table, included);
        if (target.empty() || table.at(own).count(target) == 0)
            found.push_back(file + ":" + std::to_string(n + 1) + ": " + own + " includes \"" + included + "\"");
    }
    return found;
}

TEST(Floors, EveryIncludeOfTheProductPointsAtAFolderItsRowAllows)
{
    const FloorTable table = ReadFloorTable(ReadWholeFile(SourcePath("README.md")));
    // The folders whose floors the layout section gives.
    for (const char* folder : {"installer/", "installer/sites/", "installer/removal/", "uninst/", "ui/", "shared/",
                               "actions/", "payload/", "installer/common/", "rudaz/", "ZeDezOva/", "package/",
                               "tools/"})
        EXPECT_EQ(1u, table.count(folder)) << folder << " has no row in the README's layout table";

    std::vector<std::string> files;
    for (const auto& row : table) {
        const DWORD attributes = GetFileAttributesA(SourcePath(row.first).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << row.first << " is in the README's table but is no folder";
        CollectSources(table, row.first, files);
    }
    EXPECT_LT(300u, files.size()) << "the product's sources were not found";
    std::vector<std::string> upward;
    for (const std::string& file : files)
        for (const std::string& found : UpwardIncludes(table, file))
            upward.push_back(found);
    EXPECT_EQ(std::vector<std::string>(), upward) << "includes that point up the README's floors";
}

}  // namespace
