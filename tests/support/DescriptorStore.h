// File security descriptors kept by the test instead of the file system, for
// as long as a DescriptorStore lives: it stands behind
// RIDez::g_namedSecurityCalls. The Wine these tests run on keeps no
// descriptor on a file (it answers from the Unix mode bits), so what the
// product sets and reads back is proven here. A path never set is read from
// Windows as usual.
#pragma once

#include <windows.h>

#include <string>

// Setting a list behaves as on Windows: the descriptor is marked
// auto-inherited, PROTECTED_DACL_SECURITY_INFORMATION protects it,
// UNPROTECTED_DACL_SECURITY_INFORMATION lifts the protection, neither keeps
// what the path had. Paths compare with their letter case folded.
class DescriptorStore {
public:
    DescriptorStore();
    ~DescriptorStore();
    DescriptorStore(const DescriptorStore&) = delete;
    DescriptorStore& operator=(const DescriptorStore&) = delete;

    // Gives path a descriptor as if Windows held it (dacl null: a null DACL).
    void Put(const std::string& path, PACL dacl, SECURITY_DESCRIPTOR_CONTROL control);
    // True when the product (or Put) set a descriptor for path.
    bool Holds(const std::string& path) const;
    // How many times the product set a list on path.
    int SetCount(const std::string& path) const;
};
