// Every shipped program says what it is in its version resource, as
// Explorer's properties and inventory tools read it through the system's
// version API: the product, its version and its maker.
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// A string of the resource's US English, Unicode block; empty when missing.
std::string VersionString(const std::vector<char>& info, const char* name)
{
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
    // The returned pointer leads into info's own buffer, so the caller's block must stay alive
    // during the call. Testing for a zero length here also keeps the subtraction below from
    // wrapping around.
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
        return std::string();
    // For a string the reported length counts the terminating null: "4.26" comes back as 5, and 4
    // characters are copied.
    return std::string(value, length - 1);
}

TEST(VersionResource, EveryShippedProgramNamesTheProductItsVersionAndItsMaker)
{
    struct Program {
        const char* path;  // below the build directory
        const char* description;
    };
    const Program programs[] = {
        {"OstraneInstaller.exe", "Tessaro Ostrane Installer"},
        {"uninst.exe", "Tessaro Ostrane Uninstaller"},
        {"package-stage\\Ostrane.exe", "Tessaro Ostrane SSH2 Server"},
        {"package-stage\\OstraneCfgManip.dll", "Tessaro Ostrane Configuration Server"},
        {"package-stage\\ostrctrl.exe", "Tessaro Ostrane Control Panel"},
        {"package-stage\\ostrstgs.exe", "Tessaro Ostrane Settings"},
        {"package-stage\\SftpPluginSample.dll", "Tessaro Ostrane SFTP Plug-in Sample"},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        const std::string path = BuildPath(p.path);
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        // A size of zero also results when the file is missing. The assertion ends the whole test,
        // so later programs in the table go unchecked, while a failed EXPECT below lets the loop
        // go on.
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> info(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedLength = 0;
        // The root block is the binary, language-independent part of the resource. The pointer is
        // valid only as long as info is.
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength));
        // The major version sits in the high word, the minor in the low one: 4.26 is 0x0004001A.
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(26, 4));
        EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(26, 4));
        EXPECT_EQ(VersionString(info, "ProductName"), "Tessaro Ostrane");
        EXPECT_EQ(VersionString(info, "ProductVersion"), "4.26");
        EXPECT_EQ(VersionString(info, "FileVersion"), "4.26");
        EXPECT_EQ(VersionString(info, "CompanyName"), "Tessaro");
        EXPECT_EQ(VersionString(info, "FileDescription"), p.description);
        // "package-stage\ostrctrl.exe" gives "ostrctrl.exe", so a renamed program fails here until
        // its resource follows.
        const std::string name = path.substr(path.find_last_of('\\') + 1);
        EXPECT_EQ(VersionString(info, "OriginalFilename"), name);
    }
}

}  // namespace
