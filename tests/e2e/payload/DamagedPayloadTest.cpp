// The real installer with a damaged package: variants of the built program
// whose payload (or compressed uninstaller) was replaced. Every such run
// must roll back what it wrote, newest first, before the final line, and end
// with exit code 150.
#include "payload/ResourceIds.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tools/packer/PayloadWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Packer::Bytes;

constexpr char Root[] = "C:\\OstranePayloadE2E";
constexpr char Target[] = "C:\\OstranePayloadE2E\\Ostrane-PayloadE2E";

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string File(const std::string& name) { return std::string(Target) + "\\" + name; }

class DamagedPackage : public ::testing::Test {
protected:
    void SetUp() override { RemoveTree(Root); }
    void TearDown() override { RemoveTree(Root); }

    // Runs the variant unattended into Target; the root exists beforehand,
    // so the rollback leaves it and removes only Target.
    ProcessOutput InstallVariant(InstallerVariant& variant)
    {
        CreateDirectoryA(Root, nullptr);
        return RunCapture(Quoted(variant.Path()) + " \"-installDir=" + Target + "\" -acceptEULA");
    }
};

Bytes Compress(const Bytes& stream) { return Packer::CompressLzmaAlone(stream, 1u << 16); }

// Resource 110 of the built installer with the last byte of its Adler-32
// trailer changed: the data still inflates, only the checksum disagrees.
struct DamagedUninstaller {
    Bytes resource;
    std::string checksums;  // the end of the failure text
};

DamagedUninstaller MakeDamagedUninstaller()
{
    DamagedUninstaller damaged{ReadModuleResource(BuildPath("OstraneInstaller.exe"), "BINARY", IDR_UNINSTALLER), ""};
    if (damaged.resource.size() < 6) {
        ADD_FAILURE() << "no uninstaller resource";
        return damaged;
    }
    uint8_t* trailer = damaged.resource.data() + damaged.resource.size() - 4;
    unsigned long actual = (unsigned long)trailer[0] << 24 | trailer[1] << 16 | trailer[2] << 8 | trailer[3];
    trailer[3] ^= 0x01;
    char text[80];
    std::snprintf(text, sizeof text, "the stream says 0x%08lx, the inflated data has 0x%08lx", actual ^ 1, actual);
    damaged.checksums = text;
    return damaged;
}

// Bytes 5 to 12 of the LZMA header: the decoded size it declares.
Bytes WithDeclaredSizeShortBy(Bytes payload, uint64_t shortBy)
{
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= uint64_t(payload[5 + i]) << (8 * i);
    size -= shortBy;
    for (int i = 0; i < 8; ++i)
        payload[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    return payload;
}

struct DamagedPayload {
    const char* what;
    std::function<Bytes()> payload;
    bool damagedUninstaller;
    std::vector<std::string> installed;  // names written before the failure
    std::string failure;                 // the exception's text (for the uninstaller, up to its checksums)
};

const DamagedPayload DamagedPayloads[] = {
    // an unknown header type after one complete file
    {"header type 4",
     [] {
         Bytes s;
         Packer::AppendFile(s, "first.txt", Bytes(1000, 'a'));
         Packer::AppendMessage(s, 4, "x");
         return Compress(s);
     },
     false, {"first.txt"},
     "WriteFilesFromLzmaStream::ProcessHeader() - unsupported header message type 4"},
    // a name that climbs out of the installation directory
    {"escaping name",
     [] {
         Bytes s;
         Packer::AppendFile(s, "..\\escaped.txt", Bytes(10, 'e'));
         return Compress(s);
     },
     false, {},
     "WriteFilesFromLzmaStream::ProcessData() - file name '..\\escaped.txt' leads outside the installation directory"},
    // a device name: the data would go to the device, not the disk
    {"device name",
     [] {
         Bytes s;
         Packer::AppendFile(s, "first.txt", Bytes(10, 'a'));
         Packer::AppendFile(s, "nul.txt", Bytes(10, 'n'));
         return Compress(s);
     },
     false, {"first.txt"},
     "WriteFilesFromLzmaStream::ProcessData() - file name 'nul.txt' leads outside the installation directory"},
    // compressed data cut in the middle of the second file
    {"truncated stream",
     [] {
         Bytes s;
         Packer::AppendFile(s, "first.txt", Bytes(100, 'a'));
         Bytes noise(400000);
         unsigned state = 7;
         for (uint8_t& b : noise)
             b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
         Packer::AppendFile(s, "second.bin", noise);
         Bytes p = Compress(s);
         p.resize(p.size() / 2);
         return p;
     },
     false, {"first.txt", "second.bin"},
     "LzmaDecode() failed: error 6"},
    // the declared size ends 1000 bytes before the last file does: the
    // decoder is content, the last file would be short
    {"declared size short",
     [] {
         Bytes s;
         Packer::AppendFile(s, "first.txt", Bytes(100, 'a'));
         Packer::AppendFile(s, "last.bin", Bytes(5000, 'z'));
         return WithDeclaredSizeShortBy(Compress(s), 1000);
     },
     false, {"first.txt", "last.bin"},
     "WriteFilesFromLzmaStream: the package ends inside a file"},
    // not even an LZMA header
    {"12 bytes", [] { return Bytes(12, 0x5D); }, false, {}, "WriteFilesFromLzmaStream: insufficient stream length"},
    // a sound package whose uninstaller fails its checksum: the half-written
    // uninstaller goes first, removed by the action that began it
    {"damaged uninstaller",
     [] {
         Bytes s;
         Packer::AppendFile(s, "Ostrane.exe", Bytes(64, 'M'));
         Packer::AppendFile(s, "readme.txt", Bytes(64, 'r'));
         return Compress(s);
     },
     true, {"Ostrane.exe", "readme.txt", "uninst.exe"},
     "Cannot extract '" + File("uninst.exe") + "': Adler-32 mismatch: "},
    // properties that ask for a 4 GiB dictionary: the decoder cannot get its
    // memory, and says so in the product's words
    {"4 GiB dictionary",
     [] {
         Bytes s;
         Packer::AppendFile(s, "first.txt", Bytes(100, 'a'));
         Bytes p = Compress(s);
         for (int i = 1; i <= 4; ++i)
             p[i] = 0xFF;
         return p;
     },
     false, {},
     "bad allocation"},
};

TEST_F(DamagedPackage, DamagedPackageRollsBackThenReportsTheFailureWith150)
{
    for (const DamagedPayload& c : DamagedPayloads) {
        SCOPED_TRACE(c.what);
        InstallerVariant variant("OstranePayloadE2E.exe");
        variant.ReplaceResource("BINARY", IDR_PAYLOAD, c.payload());
        std::string failure = c.failure;
        if (c.damagedUninstaller) {
            DamagedUninstaller damaged = MakeDamagedUninstaller();
            variant.ReplaceResource("BINARY", IDR_UNINSTALLER, damaged.resource);
            failure += damaged.checksums;
        }
        ProcessOutput run = InstallVariant(variant);

        std::vector<std::string> expected{"Creating Tessaro registry key"};
        for (const std::string& name : c.installed)
            expected.push_back("Installing " + File(name));
        for (auto name = c.installed.rbegin(); name != c.installed.rend(); ++name)
            expected.push_back("Rollback: removing previously created " + File(*name));
        expected.push_back("Rollback: removing previously created " + std::string(Target));
        expected.push_back("std::exception caught: " + failure);
        EXPECT_EQ(SplitLines(run.out), expected) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 150u);
        EXPECT_FALSE(Exists(Target));
        EXPECT_FALSE(Exists(std::string(Root) + "\\escaped.txt"));
        RemoveTree(Root);
    }
}

}  // namespace
