// Makes the installer the benchmark runs: a copy of the built installer
// whose payload resource is replaced by the benchmark's stream.
// Usage: make_variant.exe INSTALLER COPY PAYLOAD
#include "bench/MappedFile.h"
#include "payload/ResourceIds.h"

#include <cstdio>

namespace {

BOOL CALLBACK KeepLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    *reinterpret_cast<WORD*>(param) = language;
    return FALSE;
}

// The language the build gave the payload, so that the new one replaces it
// instead of standing beside it.
WORD PayloadLanguage(const char* exePath)
{
    WORD language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    HMODULE module = LoadLibraryExA(exePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module != nullptr) {
        EnumResourceLanguagesA(module, "BINARY", MAKEINTRESOURCEA(IDR_PAYLOAD), KeepLanguage,
                               reinterpret_cast<LONG_PTR>(&language));
        FreeLibrary(module);
    }
    return language;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_variant INSTALLER COPY PAYLOAD\n");
        return 2;
    }
    if (!CopyFileA(argv[1], argv[2], FALSE)) {
        std::fprintf(stderr, "CopyFileA failed: %lu\n", GetLastError());
        return 1;
    }
    WORD language = PayloadLanguage(argv[2]);
    bool done = false;
    {
        MappedFile payload(argv[3]);
        HANDLE update = BeginUpdateResourceA(argv[2], FALSE);
        if (update != nullptr && UpdateResourceA(update, "BINARY", MAKEINTRESOURCEA(IDR_PAYLOAD), language,
                                                 const_cast<BYTE*>(payload.Data()), payload.Size()))
            done = EndUpdateResourceA(update, FALSE) != FALSE;
        else if (update != nullptr)
            EndUpdateResourceA(update, TRUE);
    }
    if (!done) {
        std::fprintf(stderr, "updating the payload of %s failed: %lu\n", argv[2], GetLastError());
        return 1;
    }
    return 0;
}
