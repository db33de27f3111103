#include "rudaz/DllLoaderLibraries.h"

#include <shlobj.h>

namespace RIDez {

// Looks the entry point up under the SDK's name and calls it with the SDK's
// own signature, so a member cannot disagree with the function it forwards to.
#define RIDEZ_CALL(function, ...) ProcAs<decltype(&::function)>(#function)(__VA_ARGS__)

void LoadRichEditLibrary()
{
    // Freed at process end, after the last window that used its classes.
    // From the system directory: the folder the installer was started from
    // (downloads, as a rule) is anybody's to put a library of that name in.
    static DllLoader richEdit(true, "RICHED20.DLL");
}

void LoadControlDrawingLibrary()
{
    // Windows' narrowed search would keep a planted file out of the themed
    // controls' own by-name load, but not every system narrows it.
    static DllLoader drawing(true, "msimg32.dll", true);
}

Advapi32Loader::Advapi32Loader() : DllLoader(true, "Advapi32.dll") {}

BOOL Advapi32Loader::GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor,
                                                  PSECURITY_DESCRIPTOR_CONTROL control, LPDWORD revision) const
{
    return RIDEZ_CALL(GetSecurityDescriptorControl, descriptor, control, revision);
}

BOOL Advapi32Loader::SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor,
                                                  SECURITY_DESCRIPTOR_CONTROL bitsOfInterest,
                                                  SECURITY_DESCRIPTOR_CONTROL bitsToSet) const
{
    return RIDEZ_CALL(SetSecurityDescriptorControl, descriptor, bitsOfInterest, bitsToSet);
}

BOOL Advapi32Loader::AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount,
                                              DWORD sub0, DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4,
                                              DWORD sub5, DWORD sub6, DWORD sub7, PSID* sid) const
{
    return RIDEZ_CALL(AllocateAndInitializeSid, authority, subAuthorityCount, sub0, sub1, sub2, sub3, sub4, sub5,
                      sub6, sub7, sid);
}

BOOL Advapi32Loader::IsValidSid(PSID sid) const { return RIDEZ_CALL(IsValidSid, sid); }

BOOL Advapi32Loader::OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) const
{
    return RIDEZ_CALL(OpenProcessToken, process, access, token);
}

BOOL Advapi32Loader::GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info,
                                         DWORD infoLength, PDWORD returnLength) const
{
    return RIDEZ_CALL(GetTokenInformation, token, infoClass, info, infoLength, returnLength);
}

BOOL Advapi32Loader::EqualSid(PSID sid1, PSID sid2) const { return RIDEZ_CALL(EqualSid, sid1, sid2); }

PVOID Advapi32Loader::FreeSid(PSID sid) const { return RIDEZ_CALL(FreeSid, sid); }

LONG Advapi32Loader::RegGetKeySecurity(HKEY key, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor,
                                       LPDWORD descriptorSize) const
{
    return RIDEZ_CALL(RegGetKeySecurity, key, info, descriptor, descriptorSize);
}

LONG Advapi32Loader::RegSetKeySecurity(HKEY key, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor) const
{
    return RIDEZ_CALL(RegSetKeySecurity, key, info, descriptor);
}

Advapi32Loader& ProcessAdvapi32()
{
    static Advapi32Loader advapi32;
    return advapi32;
}

Kernel32Loader::Kernel32Loader() : DllLoader(true, "Kernel32.dll") {}

BOOL Kernel32Loader::GetVolumePathNameA(LPCSTR fileName, LPSTR volumePath, DWORD bufferLength) const
{
    return RIDEZ_CALL(GetVolumePathNameA, fileName, volumePath, bufferLength);
}

Shell32Loader::Shell32Loader() : DllLoader(true, "shell32.dll") {}

BOOL Shell32Loader::SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create) const
{
    return RIDEZ_CALL(SHGetSpecialFolderPathA, owner, path, folder, create);
}

}  // namespace RIDez
