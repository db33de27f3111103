// The checks a target directory passes before a run writes anything, in
// one place: the run makes them after the window has closed or the command
// line was read, and the installer window asks the same before it closes.
// A directory fails them when it is a root or a device, when a path the
// site would get (the directory, a package file, the start-menu folder, a
// link) is longer than the ANSI functions of Windows accept, or when an
// installed site of another name already lives in it.
#pragma once

#include <string>

// The longest directory CreateDirectoryA takes (room for an 8.3 name must
// stay below it), and the longest path of a file.
constexpr size_t MaxDirectoryPathLength = 247;
constexpr size_t MaxFilePathLength = 259;

struct OverlongPath {
    std::string path;
    size_t limit = 0;
};

// The first path of the site in directory (in InstallationDirectoryForm)
// that is longer than its limit, counted in characters. False when all fit.
bool FindOverlongSitePath(const std::string& directory, const std::string& site, OverlongPath& found);

// Why directory cannot be the target (a capitalized clause, ANSI, without
// its full stop), or empty when it can.
std::string TargetLocationProblem(const std::string& directory);

// Where a directory was typed: the command line folds a doubled backslash
// into one, the window takes the text as it stands.
enum class TypedOn { CommandLine, Window };

// Why a directory as typed has no full form the run may take (a capitalized
// clause, without its full stop): it is not absolute (relative, a leading
// blank, rooted without a drive), or too long for Windows to form. Empty
// when it has one, which is then in `full` (InstallationDirectoryForm).
std::string TypedDirectoryProblem(const std::string& typed, TypedOn where, std::string& full);

// `path` in InstallationDirectoryForm into `full`; false when it is too long
// for Windows to form at all (other failures throw as that does).
bool FormWithinLimit(const std::string& path, std::string& full);

// The typed directory in its full form; ends the run as
// RefuseUnusableTargetLocation does when it has none.
std::string TypedDirectoryOrEnd(const std::string& typed, TypedOn where);

// Ends the run (101 interactive, 102 unattended) with the box or the line
// of the problem, when there is one.
void RefuseUnusableTargetLocation(const std::string& directory);
