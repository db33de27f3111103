// Security objects for the installation directory's own access control list:
// security identifiers, trustees and explicit-access entries, an owned ACL,
// an owned absolute security descriptor and the volume queries that tell
// whether a path's file system keeps ACLs at all. Failures are thrown as
// WException (texts built from the wide Windows error text) or SystemError.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

namespace RIDez {

// One security identifier in an owned buffer; empty means "no SID", and then
// Get() is null.
class Sid {
public:
    Sid() = default;
    explicit Sid(PSID sid) { CopyFrom(sid); }

    // count must be 1 to 8; only the first count sub-authorities are used.
    void Set(const SID_IDENTIFIER_AUTHORITY& authority, BYTE count, DWORD sub0, DWORD sub1 = 0,
             DWORD sub2 = 0, DWORD sub3 = 0, DWORD sub4 = 0, DWORD sub5 = 0, DWORD sub6 = 0,
             DWORD sub7 = 0);
    void SetWorld(DWORD sub0);                   // S-1-1-sub0
    void SetNtAuthority(DWORD sub0);             // S-1-5-sub0
    void SetNtAuthority(DWORD sub0, DWORD sub1); // S-1-5-sub0-sub1
    // A null sid empties this one.
    void CopyFrom(PSID sid);

    PSID Get() const { return m_buffer.empty() ? nullptr : const_cast<BYTE*>(m_buffer.data()); }
    bool Empty() const { return m_buffer.empty(); }

private:
    std::vector<BYTE> m_buffer;
};

// A trustee named by SID; the SID must outlive the trustee.
TRUSTEE_A MakeTrustee(PSID sid, TRUSTEE_TYPE type);
EXPLICIT_ACCESS_A MakeExplicitAccess(ACCESS_MODE mode, DWORD accessMask, DWORD inheritance,
                                     const TRUSTEE_A& trustee);

// An ACL built by SetEntriesInAclA; owned, null until filled.
class Acl {
public:
    Acl() = default;
    Acl(const Acl&) = delete;
    Acl& operator=(const Acl&) = delete;
    ~Acl() { Free(); }

    void Fill(ULONG count, EXPLICIT_ACCESS_A* entries);
    void Fill(std::vector<EXPLICIT_ACCESS_A>& entries);
    PACL Get() const { return m_acl; }

private:
    void Free();
    PACL m_acl = nullptr;
};

// An absolute security descriptor. The default constructor allocates and
// initialises one that this object owns; the other wraps a descriptor the
// caller owns (for example one from GetNamedSecurityInfoA) and frees nothing.
// The DACL it points to is never owned.
class SecurityDescriptor {
public:
    SecurityDescriptor();
    explicit SecurityDescriptor(PSECURITY_DESCRIPTOR borrowed) : m_sd(borrowed), m_owned(false) {}
    SecurityDescriptor(const SecurityDescriptor&) = delete;
    SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
    ~SecurityDescriptor();

    void SetDacl(bool present, PACL acl, bool defaulted);
    // Windows 2000 and later only; before that both do nothing and succeed
    // (GetControl then leaves its outputs untouched).
    void SetControl(SECURITY_DESCRIPTOR_CONTROL mask, SECURITY_DESCRIPTOR_CONTROL bits);
    void GetControl(SECURITY_DESCRIPTOR_CONTROL* control, DWORD* revision = nullptr) const;

    PSECURITY_DESCRIPTOR Get() const { return m_sd; }

private:
    PSECURITY_DESCRIPTOR m_sd = nullptr;
    bool m_owned = true;
};

SECURITY_ATTRIBUTES MakeSecurityAttributes(PSECURITY_DESCRIPTOR descriptor, bool inheritHandle);

// The two calls behind ReadFileDacl and WriteFileDacl. Tests put a store of
// descriptors of their own behind them: the Wine this is tested on keeps no
// security descriptor on a file and answers from the Unix mode bits.
struct NamedSecurityCalls {
    decltype(&GetNamedSecurityInfoA) get;
    decltype(&SetNamedSecurityInfoA) set;
};
extern NamedSecurityCalls g_namedSecurityCalls;

// The DACL of a file or directory as GetNamedSecurityInfoA gave it, with the
// descriptor that holds it (owned) and that descriptor's control word (0
// before Windows 2000, where it cannot be read). A null dacl is a null DACL.
struct FileDacl {
    UniqueLocal descriptor;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
};
// Failure: SystemError ("GetNamedSecurityInfoA()", code).
FileDacl ReadFileDacl(const std::string& path);
// Sets the DACL with the given information flags (DACL_SECURITY_INFORMATION
// and a protection flag); failure: SystemError ("SetNamedSecurityInfoA()", code).
void WriteFileDacl(const std::string& path, SECURITY_INFORMATION information, PACL dacl);

// The root of the volume that holds path ("C:\", "\\server\share\").
std::string GetVolumeRootPath(const std::string& path);
// The file-system flags of that volume (FS_PERSISTENT_ACLS and friends).
DWORD GetVolumeFlags(const std::string& path);

}  // namespace RIDez
