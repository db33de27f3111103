// How the shipped programs lie in their files. Wine maps a program's
// sections straight from the file only when every section starts on a page
// boundary there; otherwise it copies the whole image into private memory
// at every start, the installer's payload of tens of megabytes included.
// Windows maps them either way, so only the layout shows the difference.
#include "tests/support/InstallerVariant.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD PageSize = 4096;

// What keeps the image in bytes from being mapped from its file: a file
// alignment below a page, or a section whose data starts off a page
// boundary ("<section> at <offset>"). Empty for a mappable image.
std::vector<std::string> MappingProblems(const std::vector<uint8_t>& image)
{
    IMAGE_DOS_HEADER dos{};
    if (image.size() < sizeof dos)
        return {"no DOS header"};
    std::memcpy(&dos, image.data(), sizeof dos);
    IMAGE_NT_HEADERS32 nt{};
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
        image.size() < static_cast<size_t>(dos.e_lfanew) + sizeof nt)
        return {"no PE header"};
    std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        return {"not a 32-bit PE image"};

    std::vector<std::string> problems;
    if (nt.OptionalHeader.FileAlignment % PageSize != 0)
        problems.push_back("file alignment " + std::to_string(nt.OptionalHeader.FileAlignment));
    size_t table =
        dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section{};
        if (image.size() < table + (i + 1) * sizeof section)
            return {"section table cut short"};
        std::memcpy(&section, image.data() + table + i * sizeof section, sizeof section);
        if (section.SizeOfRawData == 0 || section.PointerToRawData % PageSize == 0)
            continue;
        const char* name = reinterpret_cast<const char*>(section.Name);
        problems.push_back(std::string(name, strnlen(name, IMAGE_SIZEOF_SHORT_NAME)) + " at " +
                           std::to_string(section.PointerToRawData));
    }
    return problems;
}

bool LooksLikeImage(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

}  // namespace

TEST(ImageLayout, ShippedProgramsCanBeMappedFromTheirFiles)
{
    std::vector<std::string> programs = {BuildPath("OstraneInstaller.exe"), BuildPath("uninst.exe")};
    for (const std::string& name : ListFiles(BuildPath("package-stage"))) {
        std::string path = BuildPath("package-stage\\" + name);
        if (LooksLikeImage(ReadFileBytes(path)))
            programs.push_back(path);
    }
    // The installer, the uninstaller and the package's five programs.
    ASSERT_GE(programs.size(), 7u);
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        EXPECT_EQ(std::vector<std::string>{}, MappingProblems(ReadFileBytes(program)));
    }
}

TEST(ImageLayout, TheCheckSeesTheUsualLayout)
{
    // The test programs are linked with the linker's usual 512-byte file
    // alignment: the check must refuse them.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::vector<std::string> problems = MappingProblems(ReadFileBytes(path));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ("file alignment 512", problems.front());
}

TEST(ImageLayout, APayloadReplacedByTheResourceUpdateStaysMappableAndRuns)
{
    // Variants are made the way the tests and the benchmark make them; the
    // update rewrites the resource section and everything after it.
    InstallerVariant variant("OstraneLayout.exe");
    variant.ReplaceResource("BINARY", 130, std::vector<uint8_t>(3 * 1048576 + 123, 0x5D));
    EXPECT_EQ(std::vector<std::string>{}, MappingProblems(ReadFileBytes(variant.Path())));

    ProcessOutput run = RunCapture(Quoted(variant.Path()) + " -?");
    EXPECT_EQ(200u, run.exitCode);
    EXPECT_EQ("This program will install Tessaro Ostrane 4.26", SplitLines(run.out).at(0));
}
