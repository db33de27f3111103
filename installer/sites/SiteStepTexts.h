// Every text of the site steps that run before the install actions: the
// product registry key and the refusal to replace an installed site. They
// are the installer's interface to scripts and users, so they are compared
// byte for byte and built only here.
#pragma once

#include <string>

namespace SiteStepTexts {

extern const char* const CreatingProductKey;
extern const char* const ProductKeyFailedCaption;
extern const char* const ProductKeyQuestion;
extern const char* const ProductKeyCancelReason;

// The box text of a product key failure, before any question. securing:
// the key was created or opened and only its access list failed.
std::string ProductKeyFailedBox(bool securing, const std::string& message, bool admin, bool powerUser);
// The console line, without "Warning: " and without ", aborting".
std::string ProductKeyFailedLine(bool securing, const std::string& message, bool admin, bool powerUser);

// The site's name in the list of installed programs.
std::string UninstallDisplayName(const std::string& site);

}  // namespace SiteStepTexts
