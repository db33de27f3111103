#include "installer/sites/SiteStepTexts.h"

#include "installer/common/Product.h"

namespace SiteStepTexts {

const char* const CreatingProductKey = "Creating Tessaro registry key";
const char* const ProductKeyFailedCaption = "Creating Tessaro Registry Key Failed";
const char* const ProductKeyQuestion = "Continuing installation is not recommended. Do you want to continue anyway?";
const char* const ProductKeyCancelReason = "creating registry key failed";
const char* const SiteInstalledCaption = "Site Already Installed";

namespace {

// A power user lacks only the administrator's rights; anyone else lacks both.
const char* BoxAdvice(bool admin, bool powerUser)
{
    if (admin)
        return "";
    return powerUser ? "Try running installer as Administrator.\n" : "Try running installer as Power User.\n";
}

const char* LineAdvice(bool admin, bool powerUser)
{
    if (admin)
        return "";
    return powerUser ? "; try running installer as Administrator" : "; try running installer as Power User";
}

std::string SiteInstalled(const std::string& site, const std::string& version, const std::string& directory)
{
    return "The site " + site + " " + version + " is already installed in '" + directory +
           "'; replacing an installed site is not supported by this installer build yet";
}

}  // namespace

std::string ProductKeyFailedBox(bool securing, const std::string& message, bool admin, bool powerUser)
{
    return std::string(securing ? "Setting access control for Tessaro registry key failed.\n"
                                : "Creating Tessaro registry key failed.\n") +
           message + ".\n" + BoxAdvice(admin, powerUser);
}

std::string ProductKeyFailedLine(bool securing, const std::string& message, bool admin, bool powerUser)
{
    return std::string(securing ? "Setting access control for Tessaro registry key failed; "
                                : "Creating Tessaro registry key failed; ") +
           message + LineAdvice(admin, powerUser);
}

std::string SiteInstalledBox(const std::string& site, const std::string& version, const std::string& directory)
{
    return SiteInstalled(site, version, directory) + ".";
}

std::string SiteInstalledLine(const std::string& site, const std::string& version,
                              const std::string& consoleDirectory)
{
    return SiteInstalled(site, version, consoleDirectory) + ", aborting";
}

std::string UninstallDisplayName(const std::string& site)
{
    return MakerPrefix + site + " " + ProductVersion + " (remove only)";
}

}  // namespace SiteStepTexts
