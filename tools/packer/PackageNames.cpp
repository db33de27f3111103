#include "tools/packer/PackageNames.h"

#include <algorithm>
#include <cctype>

namespace Packer {

namespace {

bool NamesDevice(const std::string& name)
{
    std::string base = name.substr(0, name.find_first_of(".:"));
    base.erase(base.find_last_not_of(' ') + 1);
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string RefusedFileName(const std::string& name)
{
    if (name.empty())
        return "an empty name";
    if (name.find_first_of("\\/") != std::string::npos)
        return "a name with a path separator: the installer writes a package's files flat";
    if (name.find(':') != std::string::npos)
        return "a name with a colon: Windows reads a drive or a stream in it";
    if (name.find_first_not_of(". ") == std::string::npos)
        return "a name of nothing but dots and blanks";
    if (NamesDevice(name))
        return "a device name: Windows would send the file's bytes to the device";
    if (std::any_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 32 || std::string("<>\"|?*").find(c) != std::string::npos;
        }))
        return "a character that Windows refuses in file names";
    return std::string();
}

}  // namespace Packer
