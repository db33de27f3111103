// Site names. A site's name is never stored apart from its installation
// directory: it is always derived from the directory's last component, so a
// named site "Ostrane-<name>" lives in a directory called "Ostrane-<name>".
#pragma once

#include <string>

// baseSite + "-<name>" when the directory's last component is
// "<baseSite>-<name>" in any letter case (the name keeps the directory's
// case); baseSite otherwise. Trailing backslashes are ignored.
std::string SiteFromDirectory(const std::string& baseSite, const std::string& directory);

// Site names compare case-insensitively, ASCII letters folded.
bool SameSiteName(const std::string& a, const std::string& b);
