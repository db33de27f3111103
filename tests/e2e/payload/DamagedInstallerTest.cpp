// Copies of the built installer damaged in the test, one byte at a time, as
// a bad download, copy or disk damages a file: each is refused by the
// integrity check before anything is written, with its own exit code and a
// line that names the file. What a run would have written is read back with
// Wine's own reg.exe. The untouched file still installs.
#include "installer/common/InstallationJournal.h"
#include "payload/ResourceIds.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/SiteRegistrations.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char Root[] = "C:\\OstraneIntegrityE2E";
constexpr char Target[] = "C:\\OstraneIntegrityE2E\\Ostrane-IntegrityE2E";
constexpr char Site[] = "Ostrane-IntegrityE2E";
constexpr char MakerKey[] = "SOFTWARE\\Tessaro";
constexpr DWORD InstallerDamaged = 152;

const char MismatchReason[] = "its contents do not match its integrity record";
const char NoRecordReason[] = "its integrity record is missing or unreadable";

std::string DamagedLine(const std::string& path, const char* reason)
{
    return "The installer file '" + path + "' is damaged and must be obtained again (" + reason + "), aborting";
}

std::string UninstallKey() { return std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + Site; }

// reg.exe (the 32-bit one) finds the key below HKLM.
bool RegExeFinds(const std::string& keyBelowHklm)
{
    return RunCapture("C:\\windows\\syswow64\\reg.exe query \"HKLM\\" + keyBelowHklm + "\"").exitCode == 0;
}

// The file offset of the bytes of a resource of the copy: they are stored
// whole, once, in its resource section.
size_t ResourceOffset(const std::vector<uint8_t>& file, const std::string& path, const char* type, WORD id)
{
    const std::vector<uint8_t> resource = ReadModuleResource(path, type, id);
    auto found = std::search(file.begin(), file.end(), resource.begin(), resource.end());
    EXPECT_FALSE(resource.empty() || found == file.end()) << type << " " << id;
    return found == file.end() ? 0 : static_cast<size_t>(found - file.begin());
}

const IMAGE_NT_HEADERS32* NtHeaders(const std::vector<uint8_t>& file)
{
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(file.data() + dos->e_lfanew);
}

// The file offset of the image's bytes at virtual address `va`.
size_t FileOffsetOfAddress(const std::vector<uint8_t>& file, uint32_t va)
{
    const IMAGE_NT_HEADERS32* nt = NtHeaders(file);
    const uint32_t rva = va - nt->OptionalHeader.ImageBase;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (rva >= section->VirtualAddress && rva - section->VirtualAddress < section->SizeOfRawData)
            return section->PointerToRawData + (rva - section->VirtualAddress);
    ADD_FAILURE() << "no section holds 0x" << std::hex << va;
    return 0;
}

// The first byte of the code of a function that runs only after the
// installation (the installer's own link map says where it is). A changed
// byte in code that runs before the check could crash the run before it
// checks anything, as with any program: the loader and the check's own code
// come first.
size_t LateFunctionOffset(const std::vector<uint8_t>& file)
{
    const char function[] = "StartControlPanel()";
    for (const std::string& line : SplitLines(ReadWholeFile(BuildPath("product\\installer\\OstraneInstaller.map")))) {
        if (line.size() < sizeof function || line.compare(line.size() - (sizeof function - 1), std::string::npos,
                                                           function) != 0)
            continue;
        const std::string::size_type at = line.find("0x");
        if (at != std::string::npos)
            return FileOffsetOfAddress(file, static_cast<uint32_t>(std::stoul(line.substr(at), nullptr, 16)));
    }
    ADD_FAILURE() << "the link map names no " << function;
    return 0;
}

// A byte of a text that only a late step shows, in the read-only data.
size_t LateTextOffset(const std::vector<uint8_t>& file)
{
    const std::string text = "Registering uninstaller";
    auto found = std::search(file.begin(), file.end(), text.begin(), text.end());
    EXPECT_NE(found, file.end());
    return found == file.end() ? 0 : static_cast<size_t>(found - file.begin()) + 3;
}

struct Damage {
    const char* what;
    // The offset of the byte to change in the copy.
    std::function<size_t(const std::vector<uint8_t>& file, const std::string& path)> offset;
    const char* reason;
};

const Damage Damages[] = {
    // where the decoder has nothing left to notice
    {"last byte of the payload",
     [](const std::vector<uint8_t>& f, const std::string& p) {
         return ResourceOffset(f, p, "BINARY", IDR_PAYLOAD) + ReadModuleResource(p, "BINARY", IDR_PAYLOAD).size() - 1;
     },
     MismatchReason},
    {"middle of the payload",
     [](const std::vector<uint8_t>& f, const std::string& p) {
         return ResourceOffset(f, p, "BINARY", IDR_PAYLOAD) + ReadModuleResource(p, "BINARY", IDR_PAYLOAD).size() / 2;
     },
     MismatchReason},
    // the declared size, in the LZMA header
    {"header of the payload",
     [](const std::vector<uint8_t>& f, const std::string& p) { return ResourceOffset(f, p, "BINARY", IDR_PAYLOAD) + 5; },
     MismatchReason},
    {"the compressed uninstaller",
     [](const std::vector<uint8_t>& f, const std::string& p) {
         return ResourceOffset(f, p, "BINARY", IDR_UNINSTALLER) +
                ReadModuleResource(p, "BINARY", IDR_UNINSTALLER).size() / 2;
     },
     MismatchReason},
    {"the license text",
     [](const std::vector<uint8_t>& f, const std::string& p) { return ResourceOffset(f, p, "RTF", IDR_EULA_RTF) + 100; },
     MismatchReason},
    {"code", [](const std::vector<uint8_t>& f, const std::string&) { return LateFunctionOffset(f); }, MismatchReason},
    {"read-only data", [](const std::vector<uint8_t>& f, const std::string&) { return LateTextOffset(f); },
     MismatchReason},
    // the link time in the file header: the loader never looks at it
    {"file header",
     [](const std::vector<uint8_t>& f, const std::string&) {
         return static_cast<size_t>(reinterpret_cast<const IMAGE_DOS_HEADER*>(f.data())->e_lfanew) + 8;
     },
     MismatchReason},
    // the record's own CRC
    {"the record",
     [](const std::vector<uint8_t>& f, const std::string& p) {
         return ResourceOffset(f, p, "BINARY", IDR_INTEGRITY) + 20;
     },
     MismatchReason},
    // the record's tag: no record is left to check against
    {"the record's tag",
     [](const std::vector<uint8_t>& f, const std::string& p) { return ResourceOffset(f, p, "BINARY", IDR_INTEGRITY); },
     NoRecordReason},
};

class DamagedInstaller : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        RemoveTree(Root);
        RemoveSiteRegistrations(Target, Site);
        DeleteMachineTree(MakerKey);
    }

    static ProcessOutput Install(const std::string& program)
    {
        return RunCapture(Quoted(program) + " \"-installDir=" + Target + "\" -acceptEULA");
    }

    // Nothing of an installation is on the machine.
    static void ExpectNothingWritten()
    {
        EXPECT_FALSE(DirectoryExists(Root));
        EXPECT_FALSE(RegExeFinds(MakerKey));
        EXPECT_FALSE(RegExeFinds(InstallationJournal::KeyPath));
        EXPECT_FALSE(RegExeFinds(UninstallKey()));
        EXPECT_EQ(RunCapture("C:\\windows\\syswow64\\uninstaller.exe --list").out.find(Site), std::string::npos);
    }
};

TEST_F(DamagedInstaller, OneChangedByteAnywhereIsRefusedBeforeAnythingIsWritten)
{
    for (const Damage& d : Damages) {
        SCOPED_TRACE(d.what);
        InstallerVariant copy("OstraneDamagedE2E.exe");
        std::vector<uint8_t> bytes = ReadFileBytes(copy.Path());
        const size_t offset = d.offset(bytes, copy.Path());
        ASSERT_GT(offset, 0u);
        ASSERT_LT(offset, bytes.size());
        bytes[offset] ^= 0x01;
        WriteWholeFile(copy.Path(), bytes);

        ProcessOutput run = Install(copy.Path());

        EXPECT_EQ(run.exitCode, InstallerDamaged) << run.out;
        EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{DamagedLine(copy.Path(), d.reason)});
        EXPECT_EQ(run.err, "");
        ExpectNothingWritten();
    }
}

TEST_F(DamagedInstaller, ChangedLengthOrUnwrittenRecordIsRefused)
{
    {
        SCOPED_TRACE("a byte appended");
        InstallerVariant copy("OstraneLongerE2E.exe");
        std::vector<uint8_t> bytes = ReadFileBytes(copy.Path());
        bytes.push_back(0);
        WriteWholeFile(copy.Path(), bytes);
        ProcessOutput run = Install(copy.Path());
        EXPECT_EQ(run.exitCode, InstallerDamaged) << run.out;
        EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{DamagedLine(copy.Path(), MismatchReason)});
        ExpectNothingWritten();
    }
    {
        // as the linker leaves the file, before the build stamps it
        SCOPED_TRACE("a record never written");
        InstallerVariant copy("OstraneUnstampedE2E.exe");
        std::vector<uint8_t> bytes = ReadFileBytes(copy.Path());
        const size_t record = ResourceOffset(bytes, copy.Path(), "BINARY", IDR_INTEGRITY);
        ASSERT_GT(record, 0u);
        std::fill(bytes.begin() + record + 16, bytes.begin() + record + 24, 0);
        WriteWholeFile(copy.Path(), bytes);
        ProcessOutput run = Install(copy.Path());
        EXPECT_EQ(run.exitCode, InstallerDamaged) << run.out;
        EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{DamagedLine(copy.Path(), NoRecordReason)});
        ExpectNothingWritten();
    }
}

// The help and command-line errors come first: they write nothing either.
TEST_F(DamagedInstaller, CommandLineErrorsAreAnsweredBeforeTheCheck)
{
    InstallerVariant copy("OstraneDamagedE2E.exe");
    std::vector<uint8_t> bytes = ReadFileBytes(copy.Path());
    bytes[LateTextOffset(bytes)] ^= 0x01;
    WriteWholeFile(copy.Path(), bytes);
    EXPECT_EQ(RunCapture(Quoted(copy.Path()) + " -noSuchOption").exitCode, 201u);
}

// The installer as the build signs it (with its throwaway certificate): the
// signature lies outside what the record covers, so the signed file passes
// its check and installs; one changed byte of it is refused all the same.
TEST_F(DamagedInstaller, ASignedCopyInstallsAndADamagedOneIsRefused)
{
    const std::string signedInstaller = BuildPath("test-signing\\signed\\OstraneInstaller.exe");
    std::vector<uint8_t> bytes = ReadFileBytes(signedInstaller);
    ASSERT_FALSE(bytes.empty()) << signedInstaller;
    const IMAGE_DATA_DIRECTORY& security = NtHeaders(bytes)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY];
    ASSERT_NE(security.Size, 0u) << "not signed";
    ASSERT_EQ(security.VirtualAddress + security.Size, bytes.size());
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a byte changed" : "as signed");
        InstallerVariant copy("OstraneSignedE2E.exe");
        if (damaged)
            bytes[ResourceOffset(bytes, signedInstaller, "BINARY", IDR_PAYLOAD) + 1000] ^= 0x01;
        WriteWholeFile(copy.Path(), bytes);
        ProcessOutput run = Install(copy.Path());
        if (damaged) {
            EXPECT_EQ(run.exitCode, InstallerDamaged) << run.out;
            EXPECT_EQ(SplitLines(run.out), std::vector<std::string>{DamagedLine(copy.Path(), MismatchReason)});
            ExpectNothingWritten();
        } else {
            EXPECT_EQ(run.exitCode, 0u) << run.out;
            EXPECT_TRUE(RegExeFinds(UninstallKey()));
        }
        Clean();
    }
}

TEST_F(DamagedInstaller, TheUntouchedFileAndARestampedCopyInstall)
{
    for (bool restamped : {false, true}) {
        SCOPED_TRACE(restamped ? "stamped again" : "as built");
        InstallerVariant copy("OstraneIntactE2E.exe");
        if (restamped)
            copy.Stamp();
        ProcessOutput run = Install(copy.Path());
        EXPECT_EQ(run.exitCode, 0u) << run.out;
        EXPECT_EQ(SplitLines(run.out).back(), "Tessaro Ostrane 4.26 installation completed.");
        EXPECT_TRUE(RegExeFinds(UninstallKey()));
        Clean();
    }
}

// A folder whose name the ANSI code page cannot hold (an administrator's
// download folder in another script): the installer's ANSI name of itself
// holds '?' there, and the check must still read the file it runs from.
TEST_F(DamagedInstaller, TheUntouchedFileInstallsFromAFolderBeyondTheCodePage)
{
    InstallerVariant copy("OstraneIntactE2E.exe");
    const std::wstring folder = L"C:\\OstraneIntegrityE2E-\u90e8\u7f72";
    const std::wstring program = folder + L"\\OstraneInstaller.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring from(copy.Path().begin(), copy.Path().end());
    ASSERT_TRUE(CopyFileW(from.c_str(), program.c_str(), FALSE)) << GetLastError();
    ProcessOutput run = RunCapture(L"\"" + program + L"\" \"-installDir=" +
                                   std::wstring(Target, Target + std::strlen(Target)) + L"\" -acceptEULA");
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    EXPECT_EQ(SplitLines(run.out).back(), "Tessaro Ostrane 4.26 installation completed.");
    EXPECT_TRUE(RegExeFinds(UninstallKey()));
}

}  // namespace
