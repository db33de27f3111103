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

struct DamagedPayload {
    const char* what;
    std::function<Bytes()> payload;
    std::vector<std::string> installed;  // names written before the failure
    std::string failure;                 // the exception's text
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
     {"first.txt"},
     "WriteFilesFromLzmaStream::ProcessHeader() - unsupported header message type 4"},
    // a name that climbs out of the installation directory
    {"escaping name",
     [] {
         Bytes s;
         Packer::AppendFile(s, "..\\escaped.txt", Bytes(10, 'e'));
         return Compress(s);
     },
     {},
     "WriteFilesFromLzmaStream::ProcessData() - file name '..\\escaped.txt' leads outside the installation directory"},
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
     {"first.txt", "second.bin"},
     "LzmaDecode() failed: error 6"},
    // not even an LZMA header
    {"12 bytes", [] { return Bytes(12, 0x5D); }, {}, "WriteFilesFromLzmaStream: insufficient stream length"},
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
     {},
     "bad allocation"},
};

TEST_F(DamagedPackage, DamagedPayloadRollsBackThenReportsTheFailureWith150)
{
    for (const DamagedPayload& c : DamagedPayloads) {
        SCOPED_TRACE(c.what);
        InstallerVariant variant("OstranePayloadE2E.exe");
        variant.ReplaceResource("BINARY", IDR_PAYLOAD, c.payload());
        ProcessOutput run = InstallVariant(variant);

        std::vector<std::string> expected;
        for (const std::string& name : c.installed)
            expected.push_back("Installing " + File(name));
        for (auto name = c.installed.rbegin(); name != c.installed.rend(); ++name)
            expected.push_back("Rollback: removing previously created " + File(*name));
        expected.push_back("Rollback: removing previously created " + std::string(Target));
        expected.push_back("std::exception caught: " + c.failure);
        EXPECT_EQ(SplitLines(run.out), expected) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 150u);
        EXPECT_FALSE(Exists(Target));
        EXPECT_FALSE(Exists(std::string(Root) + "\\escaped.txt"));
        RemoveTree(Root);
    }
}

TEST_F(DamagedPackage, DamagedUninstallerRollsBackThePackageFiles)
{
    std::vector<uint8_t> uninstaller = ReadModuleResource(BuildPath("OstraneInstaller.exe"), "BINARY", IDR_UNINSTALLER);
    ASSERT_GT(uninstaller.size(), 6u);
    uint8_t* trailer = uninstaller.data() + uninstaller.size() - 4;
    unsigned long actual = (unsigned long)trailer[0] << 24 | trailer[1] << 16 | trailer[2] << 8 | trailer[3];
    trailer[3] ^= 0x01;  // the data still inflates; only the checksum disagrees
    Bytes s;
    Packer::AppendFile(s, "Ostrane.exe", Bytes(64, 'M'));
    Packer::AppendFile(s, "readme.txt", Bytes(64, 'r'));
    InstallerVariant variant("OstranePayloadE2E.exe");
    variant.ReplaceResource("BINARY", IDR_PAYLOAD, Compress(s));
    variant.ReplaceResource("BINARY", IDR_UNINSTALLER, uninstaller);

    ProcessOutput run = InstallVariant(variant);
    std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_EQ(run.err, "");
    char checksums[80];
    std::snprintf(checksums, sizeof checksums, "the stream says 0x%08lx, the inflated data has 0x%08lx", actual ^ 1,
                  actual);
    ASSERT_GE(lines.size(), 4u) << run.out << run.err;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"Installing " + File("Ostrane.exe"), "Installing " + File("readme.txt"),
                                        "Installing " + File("uninst.exe")}));
    EXPECT_EQ(lines.back(), "std::exception caught: Cannot extract '" + File("uninst.exe") +
                                "': Adler-32 mismatch: " + checksums);
    // The package files go newest first, then the directory.
    std::vector<std::string> tail(lines.end() - 4, lines.end() - 1);
    EXPECT_EQ(tail, (std::vector<std::string>{"Rollback: removing previously created " + File("readme.txt"),
                                              "Rollback: removing previously created " + File("Ostrane.exe"),
                                              "Rollback: removing previously created " + std::string(Target)}));
    EXPECT_EQ(run.exitCode, 150u);
    EXPECT_FALSE(Exists(Target));
}

}  // namespace
