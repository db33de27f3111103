/*
 * Builds the wording of a product key failure twice from the same inputs: a box text of several
 * lines and a single console line. Both choose their opening by whether the key was already open
 * and end with advice picked from the admin and powerUser flags. The advice exists in two forms,
 * so a change to one usually needs the same change in the other.
 */
#include "installer/sites/SiteStepTexts.h"

#include "installer/common/Product.h"

namespace SiteStepTexts {

const char* const CreatingProductKey = "Creating Tessaro registry key";
const char* const ProductKeyFailedCaption = "Creating Tessaro Registry Key Failed";
const char* const ProductKeyQuestion = "Continuing installation is not recommended. Do you want to continue anyway?";
const char* const ProductKeyCancelReason = "creating registry key failed";

namespace {

// A power user lacks only the administrator's rights; anyone else lacks both.
const char* BoxAdvice(bool admin, bool powerUser)
{
    // Tested first, so powerUser has no effect for an administrator.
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

}  // namespace

std::string ProductKeyFailedBox(bool securing, const std::string& message, bool admin, bool powerUser)
{
    // The message must come without its final period, because one is added here: "Access is
    // denied" becomes "Access is denied." on its own line.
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


std::string UninstallDisplayName(const std::string& site)
{
    return MakerPrefix + site + " " + ProductVersion + " (remove only)";
}

}  // namespace SiteStepTexts
