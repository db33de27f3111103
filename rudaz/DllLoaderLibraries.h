// The libraries the installer loads at run time, one loader class each.
// Every member looks its entry point up by name on each call (no cache) and
// forwards the caller's arguments, so a system without the entry point fails
// only when the feature that needs it is used.
#pragma once

#include "rudaz/DllLoader.h"

#include <windows.h>

namespace RIDez {

// Registers the rich-edit window classes by loading "RICHED20.DLL" from the
// system directory. The library stays loaded until the process ends;
// call it before the first window that holds a rich-edit control opens.
// Throws DllLoader::Err when the library cannot be loaded.
void LoadRichEditLibrary();

// Loads "msimg32.dll" from the system directory, if the system has it
// (Windows NT 4.0 has not), and keeps it loaded until the process ends. The
// themed controls load it by bare name when they first paint; one that is
// already loaded is what such a load gets, instead of a file of that name
// in the folder the program was started from. Call it before the first
// window opens.
void LoadControlDrawingLibrary();

// "Advapi32.dll" from the system directory, failure not allowed.
class Advapi32Loader : public DllLoader {
public:
    Advapi32Loader();

    BOOL GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, PSECURITY_DESCRIPTOR_CONTROL control,
                                      LPDWORD revision) const;
    BOOL SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL bitsOfInterest,
                                      SECURITY_DESCRIPTOR_CONTROL bitsToSet) const;

    BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount, DWORD sub0,
                                  DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6,
                                  DWORD sub7, PSID* sid) const;
    BOOL IsValidSid(PSID sid) const;
    BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) const;
    BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info, DWORD infoLength,
                             PDWORD returnLength) const;
    BOOL EqualSid(PSID sid1, PSID sid2) const;
    PVOID FreeSid(PSID sid) const;

    LONG RegGetKeySecurity(HKEY key, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor,
                           LPDWORD descriptorSize) const;
    LONG RegSetKeySecurity(HKEY key, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor) const;
};

// The process-wide "Advapi32.dll" loader used for the security-descriptor
// control calls; made on first use and freed when the process ends.
Advapi32Loader& ProcessAdvapi32();

// "Kernel32.dll" from the system directory, failure not allowed. The volume
// path query exists from Windows 2000 on only.
class Kernel32Loader : public DllLoader {
public:
    Kernel32Loader();

    BOOL GetVolumePathNameA(LPCSTR fileName, LPSTR volumePath, DWORD bufferLength) const;
};

// "shell32.dll" from the system directory, failure not allowed: older
// shells lack the special-folder query, and its caller falls back on the
// registry when this throws.
class Shell32Loader : public DllLoader {
public:
    Shell32Loader();

    BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create) const;
};

}  // namespace RIDez
