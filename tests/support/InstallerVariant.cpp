#include "tests/support/InstallerVariant.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tools/packer/IntegrityStamp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct LanguageSearch {
    // Kept apart from language, because 0 is itself a language value (neutral) and could not mean
    // that nothing was found.
    bool found = false;
    WORD language = 0;
};

BOOL CALLBACK RememberLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    auto* search = reinterpret_cast<LanguageSearch*>(param);
    search->found = true;
    search->language = language;
    return FALSE;  // the first is enough: the build gives each resource one language
}

// The language the resource has in the file, or US English for a new one.
WORD ResourceLanguage(const std::string& exePath, const char* type, WORD id)
{
    LanguageSearch search;
    HMODULE module = LoadLibraryExA(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module != nullptr) {
        EnumResourceLanguagesA(module, type, MAKEINTRESOURCEA(id), RememberLanguage,
                               reinterpret_cast<LONG_PTR>(&search));
        // ReplaceResource rewrites this same file next, which needs the mapping gone.
        FreeLibrary(module);
    }
    return search.found ? search.language : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

}  // namespace

InstallerVariant::InstallerVariant(const std::string& fileName)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so none is added here. Variants alive
    // together in one process share this directory and need different file names.
    m_directory = std::string(temp) + "ostrane-variant-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(m_directory.c_str(), nullptr);
    m_path = m_directory + "\\" + fileName;
    if (!CopyFileA(BuildPath("OstraneInstaller.exe").c_str(), m_path.c_str(), FALSE))
        ADD_FAILURE() << "CopyFileA to " << m_path << " failed: " << GetLastError();
}

InstallerVariant::~InstallerVariant()
{
    DeleteFileA(m_path.c_str());
    RemoveDirectoryA(m_directory.c_str());  // fails while another variant of this process is alive
}

void InstallerVariant::ReplaceResource(const char* type, WORD id, const std::vector<uint8_t>& data)
{
    Update(type, id, data.data(), static_cast<DWORD>(data.size()));
    Stamp();
}

void InstallerVariant::Update(const char* type, WORD id, const uint8_t* data, DWORD size)
{
    WORD language = ResourceLanguage(m_path, type, id);
    HANDLE update = BeginUpdateResourceA(m_path.c_str(), FALSE);
    ASSERT_NE(update, nullptr) << "BeginUpdateResourceA(" << m_path << ") failed: " << GetLastError();
    if (!UpdateResourceA(update, type, MAKEINTRESOURCEA(id), language, const_cast<uint8_t*>(data), size)) {
        DWORD error = GetLastError();
        EndUpdateResourceA(update, TRUE);
        FAIL() << "UpdateResourceA(" << type << ", " << id << ") failed: " << error;
    }
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE)) << "EndUpdateResourceA failed: " << GetLastError();
}

void InstallerVariant::Stamp()
{
    try {
        Packer::StampInstaller(m_path);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "stamping " << m_path << " failed: " << e.what();
    }
}

void InstallerVariant::DamageResource(const char* type, WORD id, size_t at)
{
    // The resource's bytes are stored whole, once, in the file.
    const std::vector<uint8_t> resource = ReadModuleResource(m_path, type, id);
    std::vector<uint8_t> file = ReadFileBytes(m_path);
    auto found = std::search(file.begin(), file.end(), resource.begin(), resource.end());
    ASSERT_TRUE(at < resource.size() && found != file.end()) << type << " " << id << " in " << m_path;
    found[static_cast<std::ptrdiff_t>(at)] ^= 0x01;
    WriteWholeFile(m_path, file);
}

std::vector<uint8_t> ReadModuleResource(const std::string& exePath, const char* type, WORD id)
{
    std::vector<uint8_t> bytes;
    HMODULE module = LoadLibraryExA(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        ADD_FAILURE() << "LoadLibraryExA(" << exePath << ") failed: " << GetLastError();
        return bytes;
    }
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data != nullptr) {
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        // Copied before FreeLibrary, which ends the mapping that data points into.
        bytes.assign(begin, begin + SizeofResource(module, info));
    } else {
        ADD_FAILURE() << "resource " << type << " " << id << " not found in " << exePath;
    }
    FreeLibrary(module);
    return bytes;
}
