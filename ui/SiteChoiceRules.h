// The rules by which the installer window reads a location: its split into
// parent and folder name, which installed site it designates, and the
// caption that replacing a site of some version gives the Install button.
// Names compare with ASCII letters folded, as the registry does.
#pragma once

#include "installer/common/InstalledSite.h"

#include <string>
#include <vector>

struct SplitLocation {
    std::string parent;
    std::string folder;
};

// At the last backslash, trailing backslashes ignored; without a backslash
// the location is its own parent and the folder name is empty.
SplitLocation SplitAtLastFolder(std::string location);

bool EqualNoCase(const std::string& a, const std::string& b);
// The first `count` bytes of `text` equal `prefix` (which has that length).
bool StartsWithNoCase(const std::string& text, const char* prefix);

// The folder name of a named site begins so; the name follows it.
inline constexpr char NamedSitePrefix[] = "Ostrane-";

bool IsDefaultSite(const InstalledSite& site);
// NamedSitePrefix and at least an empty name.
bool IsNamedSiteFolder(const std::string& folder);

// The first site whose directory is the location or whose name is its folder
// name, -1 when none; `firstDefaultBefore` gets the first default site
// passed before that match (-1 when none).
int MatchingSite(const std::vector<InstalledSite>& sites, const std::string& location, int* firstDefaultBefore);

// "Upgrade" for a site version that is lexically smaller than this
// product's version, "Replace" otherwise.
const char* ReplaceCaption(const std::string& siteVersion);
