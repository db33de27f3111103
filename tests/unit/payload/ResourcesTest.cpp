// Resource access and the zlib extraction: the built installer's own
// resources (read from it as a data file), and zlib data made in the test,
// good and damaged.
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "payload/ResourceIds.h"
#include "payload/Resources.h"
#include "payload/ZlibErrors.h"
#include "payload/ZlibExtract.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/payload/PayloadTestSupport.h"
#include "tools/packer/ZlibWriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using Packer::Bytes;

// The built installer, loaded as a data file for the length of a test.
class InstallerModule {
public:
    InstallerModule()
        : m_module(LoadLibraryExA(BuildPath("OstraneInstaller.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~InstallerModule()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

TEST(Resources, MissingResourceNamesFindResourceAndTheError)
{
    // The installer has "BINARY" resources, so only the id is missing (the
    // test program has no resources at all, which is another error).
    InstallerModule installer;
    ASSERT_NE(installer.Get(), nullptr);
    try {
        GetResourceData(4321, "BINARY", installer.Get());
        FAIL() << "no exception";
    } catch (const InstallError& e) {
        EXPECT_EQ(std::string(e.what()), "FindResourceA() failed: " + WinErrorText(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
}

TEST(Resources, InstallerCarriesBothDocumentsAsTheyAreWritten)
{
    InstallerModule installer;
    ASSERT_NE(installer.Get(), nullptr);
    const struct {
        WORD id;
        const char* source;
    } documents[] = {{IDR_EULA_RTF, "installer\\Eula.rtf"}, {IDR_CONTENTS_RTF, "installer\\PackageContents.rtf"}};
    for (const auto& document : documents) {
        SCOPED_TRACE(document.source);
        Bytes source = ReadFileBytes(SourcePath(document.source));
        EXPECT_EQ(LoadTextResource(document.id, installer.Get()), std::string(source.begin(), source.end()));
    }
}

TEST(Resources, InstallerPayloadAndUninstallerAreWellFormed)
{
    InstallerModule installer;
    ASSERT_NE(installer.Get(), nullptr);
    ResourceData payload = GetResourceData(IDR_PAYLOAD, "BINARY", installer.Get());
    ASSERT_GE(payload.size, 13u);
    EXPECT_EQ(payload.data[0], 0x5D);
    EXPECT_EQ(payload.data[1] | payload.data[2] << 8 | payload.data[3] << 16 | payload.data[4] << 24, 32 << 20);

    ResourceData uninstaller = GetResourceData(IDR_UNINSTALLER, "BINARY", installer.Get());
    ASSERT_GE(uninstaller.size, 2u);
    EXPECT_EQ(uninstaller.data[0], 0x78);
    EXPECT_EQ(uninstaller.data[1], 0xDA);
    ScratchDirectory dir("payload-uninst");
    InflateZlibToFile(uninstaller.data, uninstaller.size, dir.File("uninst.exe"));
    Bytes inflated = ReadFileBytes(dir.File("uninst.exe"));
    ASSERT_GE(inflated.size(), 2u);
    EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + 2), "MZ");
}

TEST(ZlibExtraction, InflatesByteIdentically)
{
    ScratchDirectory dir("payload-zlib");
    // empty, within one output chunk, and across many
    for (std::size_t size : {std::size_t(0), std::size_t(1000), std::size_t(1000000)}) {
        SCOPED_TRACE(size);
        Bytes data = PatternBytes(size, 7);
        Bytes packed = Packer::CompressZlib(data);
        InflateZlibToFile(packed.data(), packed.size(), dir.File("out.bin"));
        EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), data);
    }
}

TEST(ZlibExtraction, TruncatesAnExistingFile)
{
    ScratchDirectory dir("payload-zlib");
    WriteWholeFile(dir.File("out.bin"), PatternBytes(5000, 1));
    Bytes packed = Packer::CompressZlib({'o', 'k'});
    InflateZlibToFile(packed.data(), packed.size(), dir.File("out.bin"));
    EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), (Bytes{'o', 'k'}));
}

// Stored (level 0) deflate data: a changed byte still inflates, and only the
// Adler-32 check can notice.
Bytes StoredZlib(const Bytes& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), 0);
    packed.resize(size);
    return packed;
}

struct DamagedZlib {
    const char* what;
    std::function<Bytes()> data;
    std::function<bool(const std::exception&)> isExpected;
    std::string textStart;  // the message begins with this, after the path part
};

template <typename T>
bool Is(const std::exception& e)
{
    return dynamic_cast<const T*>(&e) != nullptr;
}

Bytes Good() { return Packer::CompressZlib(PatternBytes(100000, 8)); }

const DamagedZlib DamagedZlibCases[] = {
    // header check bits wrong
    {"bad header", [] { Bytes d = Good(); d[1] ^= 0x01; return d; }, Is<ZlibHeaderError>,
     "the compressed data has no valid zlib header"},
    // method 15 with valid check bits (0x7F07 % 31 == 0)
    {"unsupported method", [] { Bytes d = Good(); d[0] = 0x7F; d[1] = 0x07; return d; },
     Is<ZlibUnsupportedMethodError>, "unsupported zlib compression method 15 with a window of 15 bits"},
    // FDICT set (0x78 0xBB: 0x78BB % 31 == 0)
    {"preset dictionary", [] { Bytes d = Good(); d[1] = 0xBB; return d; }, Is<ZlibPresetDictionaryError>,
     "the zlib stream needs a preset dictionary"},
    // a content byte of a stored block changed
    {"altered data", [] { Bytes d = StoredZlib(PatternBytes(1000, 9)); d[100] ^= 0x20; return d; },
     Is<ZlibAdler32Error>, "Adler-32 mismatch: "},
    // the trailer itself changed
    {"altered trailer", [] { Bytes d = Good(); d.back() ^= 0x01; return d; }, Is<ZlibAdler32Error>,
     "Adler-32 mismatch: "},
    // block type 3 does not exist
    {"bad block", [] { return Bytes{0x78, 0xDA, 0x07, 0x00}; }, Is<ZlibBadBlockError>,
     "damaged deflate data (invalid block type)"},
    // cut in the deflate data
    {"truncated data", [] { Bytes d = Good(); d.resize(d.size() / 2); return d; }, Is<ZlibUnexpectedEndError>,
     "the compressed data ends unexpectedly"},
    // cut in the trailer
    {"truncated trailer", [] { Bytes d = Good(); d.resize(d.size() - 2); return d; }, Is<ZlibUnexpectedEndError>,
     "the compressed data ends unexpectedly"},
    // a single byte
    {"one byte", [] { return Bytes{0x78}; }, Is<ZlibUnexpectedEndError>, "the compressed data ends unexpectedly"},
};

TEST(ZlibExtraction, DamagedDataThrowsItsOwnErrorNamingTheFile)
{
    ScratchDirectory dir("payload-zlib");
    const std::string target = dir.File("out.bin");
    for (const DamagedZlib& c : DamagedZlibCases) {
        SCOPED_TRACE(c.what);
        Bytes data = c.data();
        try {
            InflateZlibToFile(data.data(), data.size(), target);
            ADD_FAILURE() << "no exception";
        } catch (const ZlibExtractError& e) {
            EXPECT_TRUE(c.isExpected(e)) << typeid(e).name();
            EXPECT_EQ(std::string(e.what()).rfind("Cannot extract '" + target + "': " + c.textStart, 0), 0u)
                << e.what();
        }
    }
}

TEST(ZlibExtraction, MissingDirectoryThrowsOpenErrorAndCreatesNothing)
{
    ScratchDirectory dir("payload-zlib");
    const std::string target = dir.File("missing\\out.bin");
    Bytes packed = Good();
    try {
        InflateZlibToFile(packed.data(), packed.size(), target);
        FAIL() << "no exception";
    } catch (const ZlibOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open '" + target + "' for writing: " + WinErrorText(ERROR_PATH_NOT_FOUND));
    }
    EXPECT_FALSE(PathExists(dir.File("missing")));
}

TEST(ZlibExtraction, MissingResourceIsAnInstallError)
{
    ScratchDirectory dir("payload-zlib");
    EXPECT_THROW(ExtractZlibResource(dir.File("out.bin"), 4321), InstallError);
    EXPECT_FALSE(PathExists(dir.File("out.bin")));
}

}  // namespace
