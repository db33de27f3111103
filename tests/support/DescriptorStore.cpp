/*
 * Puts a pair of functions backed by a map from folded path to self-relative descriptor bytes in
 * place of the named-security calls. A set rebuilds the bytes and counts itself, a get hands out a
 * fresh copy, and a path not in the map goes on to Windows. The map belongs to the whole process
 * and is emptied at both ends of a store's life, so only one store may live at a time.
 */
#include "tests/support/DescriptorStore.h"

#include "rudaz/WinSecurity.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct Stored {
    std::vector<BYTE> selfRelative;
    int sets = 0;
};

std::map<std::string, Stored>& Descriptors()
{
    static std::map<std::string, Stored> descriptors;
    return descriptors;
}

std::string Key(const std::string& path)
{
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// The result holds its own copy of the list, so the caller may free dacl afterwards.
std::vector<BYTE> MakeSelfRelative(PACL dacl, SECURITY_DESCRIPTOR_CONTROL control)
{
    SECURITY_DESCRIPTOR absolute;
    InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION);
    // Present is TRUE even when dacl is null, which gives a null DACL and not a descriptor without
    // one.
    SetSecurityDescriptorDacl(&absolute, TRUE, dacl, FALSE);
    const SECURITY_DESCRIPTOR_CONTROL bits = SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED;
    SetSecurityDescriptorControl(&absolute, bits, control & bits);
    DWORD size = 0;
    // Without a buffer this call fails but reports the size needed.
    MakeSelfRelativeSD(&absolute, nullptr, &size);
    std::vector<BYTE> bytes(size);
    MakeSelfRelativeSD(&absolute, bytes.data(), &size);
    return bytes;
}

SECURITY_DESCRIPTOR_CONTROL ControlOf(const std::vector<BYTE>& selfRelative)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(const_cast<BYTE*>(selfRelative.data()), &control, &revision);
    return control;
}

DWORD WINAPI StoredGet(LPCSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                       PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    auto found = Descriptors().find(Key(name));
    if (found == Descriptors().end())
        return GetNamedSecurityInfoA(name, type, information, owner, group, dacl, sacl, descriptor);
    const std::vector<BYTE>& bytes = found->second.selfRelative;
    // Callers of GetNamedSecurityInfoA release the descriptor with LocalFree, so it must come from
    // LocalAlloc. The dacl returned points into this copy and ends with it.
    void* copy = LocalAlloc(LMEM_FIXED, bytes.size());
    if (!copy)
        return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(copy, bytes.data(), bytes.size());
    *descriptor = copy;
    if (dacl) {
        BOOL present = FALSE, defaulted = FALSE;
        GetSecurityDescriptorDacl(copy, &present, dacl, &defaulted);
    }
    return ERROR_SUCCESS;
}

DWORD WINAPI StoredSet(LPSTR name, SE_OBJECT_TYPE, SECURITY_INFORMATION information, PSID, PSID, PACL dacl, PACL)
{
    Stored& stored = Descriptors()[Key(name)];
    // On a first set selfRelative is still empty and there is no protection to keep. With a
    // protected list stored and neither flag given, control becomes 0x0400 | 0x1000 = 0x1400.
    SECURITY_DESCRIPTOR_CONTROL control = SE_DACL_AUTO_INHERITED;
    if (information & PROTECTED_DACL_SECURITY_INFORMATION)
        control |= SE_DACL_PROTECTED;
    else if (!(information & UNPROTECTED_DACL_SECURITY_INFORMATION) && !stored.selfRelative.empty())
        control |= ControlOf(stored.selfRelative) & SE_DACL_PROTECTED;
    stored.selfRelative = MakeSelfRelative(dacl, control);
    ++stored.sets;
    return ERROR_SUCCESS;
}

}  // namespace

DescriptorStore::DescriptorStore()
{
    Descriptors().clear();
    RIDez::g_namedSecurityCalls = {StoredGet, StoredSet};
}

DescriptorStore::~DescriptorStore()
{
    RIDez::g_namedSecurityCalls = {GetNamedSecurityInfoA, SetNamedSecurityInfoA};
    Descriptors().clear();
}

void DescriptorStore::Put(const std::string& path, PACL dacl, SECURITY_DESCRIPTOR_CONTROL control)
{
    // Leaves sets alone, so a test can prepare a path and still count only the sets made through
    // StoredSet.
    Descriptors()[Key(path)].selfRelative = MakeSelfRelative(dacl, control);
}

bool DescriptorStore::Holds(const std::string& path) const { return Descriptors().count(Key(path)) != 0; }

int DescriptorStore::SetCount(const std::string& path) const
{
    auto found = Descriptors().find(Key(path));
    return found == Descriptors().end() ? 0 : found->second.sets;
}
