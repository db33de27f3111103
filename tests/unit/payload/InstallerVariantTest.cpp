// Wine's resource updating on our own executable: the variants the
// end-to-end tests rely on must replace a resource in place and still run.
#include "payload/ResourceIds.h"
#include "tests/support/InstallerVariant.h"
#include "tests/support/TestProcess.h"
#include "tools/packer/PayloadWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallerVariant, ReplacesOneResourceInPlaceAndStillRuns)
{
    const std::string original = BuildPath("OstraneInstaller.exe");
    Packer::Bytes stream;
    Packer::AppendFile(stream, "only.txt", {'x'});
    const Packer::Bytes payload = Packer::CompressLzmaAlone(stream, 1u << 16);
    const Packer::Bytes damagedUninstaller = {0x78, 0xDA, 0x07, 0x00};
    {
        InstallerVariant variant("VariantCheck.exe");
        variant.ReplaceResource("BINARY", IDR_PAYLOAD, payload);
        variant.ReplaceResource("BINARY", IDR_UNINSTALLER, damagedUninstaller);

        EXPECT_EQ(ReadModuleResource(variant.Path(), "BINARY", IDR_PAYLOAD), payload);
        EXPECT_EQ(ReadModuleResource(variant.Path(), "BINARY", IDR_UNINSTALLER), damagedUninstaller);
        // what was not replaced is untouched; the RTF 130 shares its id with the payload
        EXPECT_EQ(ReadModuleResource(variant.Path(), "RTF", IDR_EULA_RTF),
                  ReadModuleResource(original, "RTF", IDR_EULA_RTF));
        EXPECT_EQ(ReadModuleResource(variant.Path(), "RTF", IDR_CONTENTS_RTF),
                  ReadModuleResource(original, "RTF", IDR_CONTENTS_RTF));

        // The rewritten executable still starts and behaves as the original.
        ProcessOutput fromVariant = RunCapture(Quoted(variant.Path()) + " -noSuchOption");
        ProcessOutput fromOriginal = RunCapture(Quoted(original) + " -noSuchOption");
        EXPECT_EQ(fromVariant.exitCode, fromOriginal.exitCode);
        EXPECT_EQ(fromVariant.out, fromOriginal.out);
    }
}

}  // namespace
