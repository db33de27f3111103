/*
 * Creates a new folder that has its access list from the moment it exists, trying up to ten names.
 * The descriptor is built once and serves every attempt; without NT access lists a null pointer is
 * passed instead. The create call itself detects a taken name, so nothing can slip in between a
 * check and the creation.
 */
#include "actions/AdminOnlyFolder.h"

#include "actions/ProtectedDirectoryAcl.h"
#include "rudaz/Paths.h"
#include "rudaz/WinSecurity.h"
#include "rudaz/WindowsInfo.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const int kNameAttempts = 10;

std::string NumberedName(const std::string& name)
{
    char digits[8];
    // Leading zeros are kept, so 7 becomes "0007"; the remainder never exceeds four digits.
    std::snprintf(digits, sizeof digits, "%04d", std::rand() % 10000);
    return name + digits;
}

}  // namespace

CreateFolderCall g_createAdminOnlyFolderCall = &CreateDirectoryA;

std::string CreateAdminOnlyFolder(const std::string& parent, const std::string& name)
{
    if (parent.empty())
        return std::string();
    RIDez::Acl acl;
    RIDez::SecurityDescriptor descriptor;
    SECURITY_ATTRIBUTES attributes = RIDez::MakeSecurityAttributes(descriptor.Get(), false);
    SECURITY_ATTRIBUTES* restricted = nullptr;
    if (WindowsInfo::Instance().IsPlatformNT()) {
        try {
            FillAdministratorsOnlyAcl(acl);
            descriptor.SetDacl(true, acl.Get(), false);
            descriptor.SetControl(SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        } catch (const std::exception&) {
            // Without its access list the folder would be anybody's.
            return std::string();
        }
        restricted = &attributes;
    }
    std::srand(GetTickCount() ^ GetCurrentProcessId());
    // Any failure leads to the next name, not just a taken one, so a missing parent costs all ten
    // calls before the empty result.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string folder = JoinPath(parent, attempt == 0 ? name : NumberedName(name));
        if (g_createAdminOnlyFolderCall(folder.c_str(), restricted))
            return folder;
    }
    return std::string();
}
