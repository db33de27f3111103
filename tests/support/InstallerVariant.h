// Variants of the built installer for end-to-end tests: a copy of
// OstraneInstaller.exe under a file name of its own, with some of its
// resources replaced through BeginUpdateResourceA/UpdateResourceA/
// EndUpdateResourceA (a damaged payload, a payload made in the test, a
// damaged uninstaller). A replaced resource is a change made on purpose, so
// the copy's integrity record is written again, as the build writes it: the
// copy then tests what it was made for and not the integrity check. The copy
// lives in a scratch directory of its own and is removed with the variant.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class InstallerVariant {
public:
    // Copies the built installer to <scratch>\<fileName>; the scratch
    // directory is unique to this process.
    explicit InstallerVariant(const std::string& fileName);
    ~InstallerVariant();
    InstallerVariant(const InstallerVariant&) = delete;
    InstallerVariant& operator=(const InstallerVariant&) = delete;

    // Replaces resource `id` of type `type` ("BINARY", "RTF") in the copy,
    // keeping the language it was built with, so that the copy holds one
    // resource of that id and not two, then stamps the copy. Fails the test
    // on any error.
    void ReplaceResource(const char* type, WORD id, const std::vector<uint8_t>& data);
    // Writes the copy's integrity record again ("ostrane-pack stamp").
    void Stamp();
    // Damages the copy as a bad download or disk would: one bit of byte `at`
    // of the resource's bytes in the file changed. Not stamped again.
    void DamageResource(const char* type, WORD id, size_t at);

    const std::string& Path() const { return m_path; }
    const std::string& Directory() const { return m_directory; }

private:
    void Update(const char* type, WORD id, const uint8_t* data, DWORD size);

    std::string m_directory;
    std::string m_path;
};

// The bytes of a resource of the program at `exePath` (loaded as data file).
std::vector<uint8_t> ReadModuleResource(const std::string& exePath, const char* type, WORD id);
