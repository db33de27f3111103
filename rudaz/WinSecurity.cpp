/*
 * Wraps the Win32 security calls behind small owning types and free functions. A typical path
 * builds a Sid, turns it into a trustee and then an explicit-access entry, fills an Acl from such
 * entries and hands its pointer to a SecurityDescriptor or to WriteFileDacl. Those links are raw
 * pointers, so the earlier objects must stay alive while the later ones are in use. The volume
 * functions at the end find a path's root first and then ask that root for its file-system flags.
 * Calls that depend on Windows 2000 go through loaders behind a version check, with a fallback for
 * older systems.
 */
#include "rudaz/WinSecurity.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/DllLoaderLibraries.h"
#include "rudaz/Paths.h"
#include "rudaz/WindowsInfo.h"

namespace RIDez {

namespace {

// Pass an error code saved beforehand: building this text can itself change the thread's last
// error.
std::wstring FailedW(const wchar_t* operation, DWORD errorCode)
{
    return std::wstring(operation) + L" failed: " + WinErrorTextW(errorCode);
}

// The descriptor control functions first appeared in Windows 2000; they are
// looked up by name so that the installer still starts on NT 4.0.
bool HasDescriptorControl() { return WindowsInfo::Instance().AtLeast(Windows2000); }

// GetVolumePathNameA exists from Windows 2000 on; loaded when first needed.
const Kernel32Loader& Kernel32()
{
    static Kernel32Loader kernel;
    return kernel;
}

constexpr DWORD VolumePathSize = 264;

// Before Windows 2000 the root is cut from the full path by hand: "X:\" for
// a drive, "\\server\share\" for a network path.
std::string RootOfFullPath(const std::string& full)
{
    // "C:\Tools\a" gives "C:\".
    if (full.size() >= 2 && full[1] == ':')
        return full.substr(0, 2) + "\\";
    if (full.compare(0, 2, "\\\\") == 0) {
        // For "\\srv\share\dir" the server ends at index 5 and the share at 11, so the first 12
        // characters, "\\srv\share\", are the root.
        std::string::size_type serverEnd = FindBackslash(full, 2);
        if (serverEnd != std::string::npos) {
            std::string::size_type shareEnd = FindBackslash(full, serverEnd + 1);
            if (shareEnd != std::string::npos)
                return full.substr(0, shareEnd + 1);
        }
        // Nothing follows the share, as in "\\srv\share", so only the closing backslash is
        // missing.
        return full + "\\";
    }
    return full;
}

}  // namespace

void Sid::Set(const SID_IDENTIFIER_AUTHORITY& authority, BYTE count, DWORD sub0, DWORD sub1, DWORD sub2,
              DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7)
{
    // The upper bound is also the size of the array below, so the copy loop cannot run past it;
    // the check must come before the buffer is sized from count.
    if (count < 1 || count > 8)
        throw WException(L"Sid::Set() - invalid subauthority count (" + std::to_wstring(count) + L")");
    // The size follows count: two sub-authorities take 8 + 2 * 4 = 16 bytes. Assigning also
    // discards whatever SID was held before.
    m_buffer.assign(GetSidLengthRequired(count), 0);
    // InitializeSid wants a non-const authority pointer, hence the local copy.
    SID_IDENTIFIER_AUTHORITY copy = authority;
    InitializeSid(m_buffer.data(), &copy, count);
    const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
    for (BYTE i = 0; i < count; ++i)
        *GetSidSubAuthority(m_buffer.data(), i) = subs[i];
}

void Sid::SetWorld(DWORD sub0)
{
    const SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    Set(world, 1, sub0);
}

void Sid::SetNtAuthority(DWORD sub0)
{
    const SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    Set(nt, 1, sub0);
}

void Sid::SetNtAuthority(DWORD sub0, DWORD sub1)
{
    const SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    Set(nt, 2, sub0, sub1);
}

// The sid must be valid, since its own header supplies the length. The copy is made aside and
// swapped in at the end, so a failed CopySid leaves the previous SID intact.
void Sid::CopyFrom(PSID sid)
{
    if (sid == nullptr) {
        m_buffer.clear();
        return;
    }
    std::vector<BYTE> copy(GetLengthSid(sid));
    if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) {
        DWORD error = GetLastError();
        throw WException(FailedW(L"CopySid()", error));
    }
    m_buffer.swap(copy);
}

TRUSTEE_A MakeTrustee(PSID sid, TRUSTEE_TYPE type)
{
    TRUSTEE_A trustee = {};
    trustee.pMultipleTrustee = nullptr;
    trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    trustee.TrusteeForm = TRUSTEE_IS_SID;
    trustee.TrusteeType = type;
    // With TRUSTEE_IS_SID this field carries the SID pointer itself, not text; nothing is copied.
    trustee.ptstrName = static_cast<LPSTR>(sid);
    return trustee;
}

EXPLICIT_ACCESS_A MakeExplicitAccess(ACCESS_MODE mode, DWORD accessMask, DWORD inheritance,
                                     const TRUSTEE_A& trustee)
{
    EXPLICIT_ACCESS_A entry = {};
    entry.grfAccessPermissions = accessMask;
    entry.grfAccessMode = mode;
    entry.grfInheritance = inheritance;
    entry.Trustee = trustee;
    return entry;
}

void Acl::Free()
{
    if (m_acl != nullptr) {
        LocalFree(m_acl);
        m_acl = nullptr;
    }
}

// Replaces the held ACL instead of adding to it: no old ACL is passed in for merging. The previous
// one is freed first, so after a failure the object is empty and pointers from an earlier Get()
// are dangling.
void Acl::Fill(ULONG count, EXPLICIT_ACCESS_A* entries)
{
    Free();
    // The function's result is the error code; the last error is not set.
    DWORD result = SetEntriesInAclA(count, entries, nullptr, &m_acl);
    if (result != ERROR_SUCCESS) {
        m_acl = nullptr;
        throw WException(FailedW(L"SetEntriesInAcl()", result));
    }
}

void Acl::Fill(std::vector<EXPLICIT_ACCESS_A>& entries)
{
    Fill(static_cast<ULONG>(entries.size()), entries.data());
}

SecurityDescriptor::SecurityDescriptor()
{
    // Comes from LocalAlloc because the destructor releases it with LocalFree.
    m_sd = LocalAlloc(LMEM_ZEROINIT, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (m_sd == nullptr) {
        DWORD error = GetLastError();
        throw WException(FailedW(L"SecurityDescriptor: LocalAlloc()", error));
    }
    if (!InitializeSecurityDescriptor(m_sd, SECURITY_DESCRIPTOR_REVISION)) {
        DWORD error = GetLastError();
        // A constructor that throws never reaches its destructor, so the block has to be freed
        // here.
        LocalFree(m_sd);
        m_sd = nullptr;
        throw WException(FailedW(L"InitializeSecurityDescriptor()", error));
    }
}

SecurityDescriptor::~SecurityDescriptor()
{
    if (m_owned && m_sd != nullptr)
        LocalFree(m_sd);
}

// Stores only the pointer, so the ACL must outlive the descriptor. Present with a null acl is a
// null DACL, which grants everyone full access; an ACL without entries grants nobody anything.
void SecurityDescriptor::SetDacl(bool present, PACL acl, bool defaulted)
{
    if (!SetSecurityDescriptorDacl(m_sd, present ? TRUE : FALSE, acl, defaulted ? TRUE : FALSE)) {
        DWORD error = GetLastError();
        throw WException(FailedW(L"SetSecurityDescriptorDacl()", error));
    }
}

void SecurityDescriptor::SetControl(SECURITY_DESCRIPTOR_CONTROL mask, SECURITY_DESCRIPTOR_CONTROL bits)
{
    if (!HasDescriptorControl())
        return;
    if (!ProcessAdvapi32().SetSecurityDescriptorControl(m_sd, mask, bits)) {
        DWORD error = GetLastError();
        throw WException(FailedW(L"SetSecurityDescriptorControl()", error));
    }
}

void SecurityDescriptor::GetControl(SECURITY_DESCRIPTOR_CONTROL* control, DWORD* revision) const
{
    if (!HasDescriptorControl())
        return;
    // The call needs somewhere to put the revision even when the caller does not want it.
    DWORD ignoredRevision = 0;
    if (!ProcessAdvapi32().GetSecurityDescriptorControl(m_sd, control,
                                                        revision != nullptr ? revision : &ignoredRevision)) {
        DWORD error = GetLastError();
        throw WException(FailedW(L"GetSecurityDescriptorControl()", error));
    }
}

SECURITY_ATTRIBUTES MakeSecurityAttributes(PSECURITY_DESCRIPTOR descriptor, bool inheritHandle)
{
    SECURITY_ATTRIBUTES attributes = {};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    attributes.bInheritHandle = inheritHandle ? TRUE : FALSE;
    return attributes;
}

NamedSecurityCalls g_namedSecurityCalls = {GetNamedSecurityInfoA, SetNamedSecurityInfoA};

FileDacl ReadFileDacl(const std::string& path)
{
    FileDacl read;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD result = g_namedSecurityCalls.get(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                            &read.dacl, nullptr, &descriptor);
    if (result != ERROR_SUCCESS)
        throw SystemError("GetNamedSecurityInfoA()", result);
    // Ownership is taken before anything else can throw. The dacl pointer points into this block,
    // so it is valid only as long as the descriptor is kept.
    read.descriptor.reset(descriptor);
    try {
        // The temporary only borrows the descriptor, so its destructor leaves the block to the
        // result. A failed control query does not fail the read: the DACL is still returned, with
        // control 0.
        SecurityDescriptor(descriptor).GetControl(&read.control);
    } catch (const std::exception&) {
        read.control = 0;
    }
    return read;
}

void WriteFileDacl(const std::string& path, SECURITY_INFORMATION information, PACL dacl)
{
    std::string name = path;  // the call takes a non-const path
    // This call returns its error code directly, so GetLastError is not consulted.
    DWORD result = g_namedSecurityCalls.set(&name[0], SE_FILE_OBJECT, information, nullptr, nullptr, dacl, nullptr);
    if (result != ERROR_SUCCESS)
        throw SystemError("SetNamedSecurityInfoA()", result);
}

std::string GetVolumeRootPath(const std::string& path)
{
    char buffer[VolumePathSize] = {};
    if (WindowsInfo::Instance().AtLeast(Windows2000)) {
        if (!Kernel32().GetVolumePathNameA(path.c_str(), buffer, VolumePathSize)) {
            DWORD error = GetLastError();
            throw SystemError("GetVolumePathNameA()", error);
        }
        return buffer;
    }
    char* filePart = nullptr;
    DWORD length = GetFullPathNameA(path.c_str(), VolumePathSize, buffer, &filePart);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, including it. The second case sets no last error, so a code is supplied by hand.
    if (length == 0 || length >= VolumePathSize) {
        // A path too long for the buffer is a failure too, not a cut-off root.
        DWORD error = length == 0 ? GetLastError() : static_cast<DWORD>(ERROR_BUFFER_OVERFLOW);
        throw SystemError("GetFullPathNameA()", error);
    }
    return RootOfFullPath(buffer);
}

DWORD GetVolumeFlags(const std::string& path)
{
    // GetVolumeInformationA accepts only a volume root with its trailing backslash, not an
    // arbitrary path, so the root is worked out first. A failure there reaches the caller as that
    // function's own SystemError.
    std::string root = GetVolumeRootPath(path);
    DWORD flags = 0;
    DWORD maxComponent = 0;
    if (!GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, &maxComponent, &flags, nullptr, 0)) {
        DWORD error = GetLastError();
        throw SystemError("GetVolumeInformationA()", error);
    }
    return flags;
}

}  // namespace RIDez
