// Sample SFTP plug-in for Tessaro Ostrane.
//
// The server loads the DLL named in the [Sftp] section of its settings
// (Plugin=) and calls these entry points around every file transfer. Build it
// as a 32-bit DLL that exports the two functions undecorated, for example:
//
//   i686-w64-mingw32-g++ -shared -o SftpPluginSample.dll SftpPluginSample.cpp
//       -static
//
// Return 0 to let the transfer go ahead; any other value refuses it, and the
// client sees "permission denied".
#include <windows.h>

#include <cstring>

namespace {

// Names that end like this are never served or accepted.
const char* const RefusedSuffix = ".tmp";

bool EndsWith(const char* text, const char* suffix)
{
    std::size_t length = std::strlen(text);
    std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && lstrcmpiA(text + length - suffixLength, suffix) == 0;
}

}  // namespace

extern "C" {

// The interface version this plug-in was written for.
__declspec(dllexport) int __cdecl OstraneSftpPluginVersion() { return 1; }

// Called before a file is opened. user is the account name, path the file's
// full path on the server, forWriting non-zero for uploads.
__declspec(dllexport) int __cdecl OstraneSftpBeforeOpen(const char* user, const char* path, int forWriting)
{
    (void)user;
    (void)forWriting;
    return path && EndsWith(path, RefusedSuffix) ? 1 : 0;
}

}  // extern "C"
