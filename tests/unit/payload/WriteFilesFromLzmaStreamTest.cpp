// The payload writer against a scratch directory: what it writes, what it
// prints, what it records for the uninstaller, and how it fails and rolls
// back.
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "actions/WriteFilesFromLzmaStream.h"
#include "rudaz/Handles.h"
#include "tests/support/PendingDeletions.h"
#include "tests/unit/payload/PayloadTestSupport.h"
#include "tools/packer/PayloadWriter.h"
#include "installer/common/InstallationJournal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Packer::Bytes;

// Small dictionaries keep the encoder quick; the decoder does not care.
Bytes Compress(const Bytes& stream, bool endMarker = false)
{
    return Packer::CompressLzmaAlone(stream, 1u << 16, endMarker);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class PayloadWriterTest : public ::testing::Test {
protected:
    PayloadWriterTest() : m_dir("payload-writer")
    {
        g_settings.interactive = false;
        g_settings.force = false;
        g_settings.noRollback = false;
        g_settings.installDir = m_dir.Path();
        InstallationJournal::StartUninstallParams(std::string());
    }

    std::string Installing(const std::string& name) { return "Installing " + m_dir.File(name); }
    std::string RollingBack(const std::string& name)
    {
        return "Rollback: removing previously created " + m_dir.File(name);
    }

    SettingsRestorer m_restorer;
    ScratchDirectory m_dir;
};

TEST_F(PayloadWriterTest, WritesEveryFileByteIdenticalWithOneInstallingLineEach)
{
    const Bytes big = PatternBytes(300000, 1);  // spans three decoder chunks
    const Bytes small = Text("small file\r\n");
    Bytes stream;
    Packer::AppendFile(stream, "Ostrane.exe", big);
    Packer::AppendFile(stream, "empty.dat", {});  // an empty body followed by more messages
    Packer::AppendMessage(stream, Packer::UninstallerMessage, "");
    Packer::AppendMessage(stream, Packer::FileNameMessage, "not-used-for-the-uninstaller");
    Packer::AppendMessage(stream, Packer::DataMessage, small.data(), small.size());
    Packer::AppendFile(stream, "readme.txt", small);
    const Bytes payload = Compress(stream);

    StdoutCapture capture;
    {
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
        EXPECT_EQ(writer.CreatedFiles(), (std::vector<std::string>{m_dir.File("Ostrane.exe"), m_dir.File("empty.dat"),
                                                                   m_dir.File("uninst.exe"), m_dir.File("readme.txt")}));
        writer.Commit();
    }
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{Installing("Ostrane.exe"), Installing("empty.dat"),
                                                         Installing("uninst.exe"), Installing("readme.txt")}));
    EXPECT_EQ(ReadFileBytes(m_dir.File("Ostrane.exe")), big);
    EXPECT_EQ(ReadFileBytes(m_dir.File("empty.dat")), Bytes{});
    EXPECT_TRUE(PathExists(m_dir.File("empty.dat")));
    EXPECT_EQ(ReadFileBytes(m_dir.File("uninst.exe")), small);
    EXPECT_EQ(ReadFileBytes(m_dir.File("readme.txt")), small);
    EXPECT_FALSE(PathExists(m_dir.File("not-used-for-the-uninstaller")));
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delMainFile=" + m_dir.File("Ostrane.exe") + "\"" +
                                              " \"-delFile=" + m_dir.File("empty.dat") + "\"" +
                                              " \"-delFile=" + m_dir.File("uninst.exe") + "\"" +
                                              " \"-delFile=" + m_dir.File("readme.txt") + "\"");
}

TEST_F(PayloadWriterTest, EndMarkerRightAtTheDeclaredSizeIsAccepted)
{
    // Other encoders close a stream of known size with a marker as well.
    const Bytes big = PatternBytes(300000, 3);
    const Bytes small = Text("last");
    Bytes stream;
    Packer::AppendFile(stream, "first.bin", big);
    Packer::AppendFile(stream, "last.txt", small);
    const Bytes payload = Compress(stream, true);
    ASSERT_GT(payload.size(), Compress(stream).size());

    StdoutCapture capture;
    {
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
        writer.Commit();
    }
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{Installing("first.bin"), Installing("last.txt")}));
    EXPECT_EQ(ReadFileBytes(m_dir.File("first.bin")), big);
    EXPECT_EQ(ReadFileBytes(m_dir.File("last.txt")), small);
}

TEST_F(PayloadWriterTest, EndMarkerAfterAnEmptyLastFileIsAccepted)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;  // the last one empty, the others not
    };
    const Case cases[] = {
        {"after a file with data", {"a.txt", "z.log"}},
        {"the only file", {"z.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir(std::string("payload-marker-") + std::to_string(c.names.size()));
        Bytes stream;
        for (std::size_t i = 0; i + 1 < c.names.size(); ++i)
            Packer::AppendFile(stream, c.names[i], Text(c.names[i]));
        Packer::AppendFile(stream, c.names.back(), {});
        const Bytes payload = Compress(stream, true);

        StdoutCapture capture;
        {
            WriteFilesFromLzmaStream writer;
            writer.WriteFiles(payload.data(), payload.size(), dir.Path());
            writer.Commit();
        }
        EXPECT_EQ(capture.Lines().size(), c.names.size());
        EXPECT_TRUE(PathExists(dir.File(c.names.back())));
        EXPECT_EQ(ReadFileBytes(dir.File(c.names.back())), Bytes{});
    }
}

TEST_F(PayloadWriterTest, EmptyFilePackedLastIsWritten)
{
    // The packer orders files by name, so an empty one may well come last.
    Bytes stream;
    Packer::AppendFile(stream, "a.txt", Text("a"));
    Packer::AppendFile(stream, "z.log", {});
    const Bytes payload = Compress(stream);

    StdoutCapture capture;
    {
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
        writer.Commit();
    }
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{Installing("a.txt"), Installing("z.log")}));
    EXPECT_TRUE(PathExists(m_dir.File("z.log")));
    EXPECT_EQ(ReadFileBytes(m_dir.File("z.log")), Bytes{});
}

TEST_F(PayloadWriterTest, RollbackRemovesCreatedFilesLastFirstAndKeepsOverwrittenOnes)
{
    g_settings.force = true;
    WriteWholeFile(m_dir.File("keep.txt"), Text("old"));
    Bytes stream;
    Packer::AppendFile(stream, "a.txt", Text("a"));
    Packer::AppendFile(stream, "keep.txt", Text("new"));
    Packer::AppendFile(stream, "b.txt", Text("b"));
    const Bytes payload = Compress(stream);

    StdoutCapture capture;
    {
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
    }
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{Installing("a.txt"),
                                        "Warning: '" + m_dir.File("keep.txt") + "' already exists, will be overwritten",
                                        Installing("keep.txt"), Installing("b.txt"), RollingBack("b.txt"),
                                        RollingBack("a.txt")}));
    EXPECT_FALSE(PathExists(m_dir.File("a.txt")));
    EXPECT_FALSE(PathExists(m_dir.File("b.txt")));
    EXPECT_EQ(ReadFileBytes(m_dir.File("keep.txt")), Text("new"));
}

TEST_F(PayloadWriterTest, NoRollbackLeavesCreatedFiles)
{
    g_settings.noRollback = true;
    Bytes stream;
    Packer::AppendFile(stream, "a.txt", Text("a"));
    const Bytes payload = Compress(stream);
    StdoutCapture capture;
    {
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
    }
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{Installing("a.txt")});
    EXPECT_TRUE(PathExists(m_dir.File("a.txt")));
}

TEST_F(PayloadWriterTest, ExistingFileWithoutForceEndsTheRunWith104AndRollsBack)
{
    WriteWholeFile(m_dir.File("keep.txt"), Text("old"));
    Bytes stream;
    Packer::AppendFile(stream, "a.txt", Text("a"));
    Packer::AppendFile(stream, "keep.txt", Text("new"));
    const Bytes payload = Compress(stream);

    StdoutCapture capture;
    try {
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
        FAIL() << "no exception";
    } catch (const SilentExit& e) {
        EXPECT_EQ(e.ExitCode(), 104u);
    }
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{Installing("a.txt"),
                                        "Target file '" + m_dir.File("keep.txt") + "' already exists, aborting",
                                        RollingBack("a.txt")}));
    EXPECT_EQ(ReadFileBytes(m_dir.File("keep.txt")), Text("old"));
}

TEST_F(PayloadWriterTest, StreamsThatWriteNothingOrSkipSucceed)
{
    struct Case {
        const char* what;
        Bytes payload;
        std::vector<std::string> lines;
    };
    Bytes skipped;
    Packer::AppendMessage(skipped, Packer::PlatformMessage, std::string("\x02", 1));
    Packer::AppendFile(skipped, "shared.txt", Text("for other platforms"));
    Packer::AppendMessage(skipped, Packer::PlatformMessage, std::string("\x01", 1));
    Packer::AppendMessage(skipped, Packer::DataMessage, "for NT");
    const Bytes emptySize = {0x5D, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes props224 = {224, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        // a header declaring nothing and no data at all
        {"13 bytes, size 0", emptySize, {}},
        // the largest properties byte the format allows
        {"properties 224", props224, {}},
        // platform mask 2 skips on NT; the next file reuses the skipped file's name
        {"mask 2 then name reuse", Compress(skipped), {Installing("shared.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallationJournal::StartUninstallParams(std::string());
        StdoutCapture capture;
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(c.payload.data(), c.payload.size(), m_dir.Path());
        EXPECT_EQ(capture.Lines(), c.lines);
        writer.Commit();
    }
    EXPECT_EQ(ReadFileBytes(m_dir.File("shared.txt")), Text("for NT"));
    EXPECT_EQ(InstallationJournal::UninstallParams(), " \"-delFile=" + m_dir.File("shared.txt") + "\"");
}

TEST_F(PayloadWriterTest, MessagesSplitAcrossDecoderChunksAreWrittenIntact)
{
    // Offsets in the decoded stream: the second name message's type byte is
    // the last byte of the first 131072-byte chunk, and the third name
    // message's length field straddles the end of the second chunk.
    const Bytes first = PatternBytes(131060, 2);
    const Bytes second = PatternBytes(131060, 3);
    const Bytes third = PatternBytes(5000, 4);
    Bytes stream;
    Packer::AppendFile(stream, "1", first);
    ASSERT_EQ(stream.size(), 131071u);
    Packer::AppendFile(stream, "2", second);
    ASSERT_EQ(stream.size(), 262142u);
    Packer::AppendFile(stream, "3", third);
    const Bytes payload = Compress(stream);

    StdoutCapture capture;
    WriteFilesFromLzmaStream writer;
    writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
    writer.Commit();
    EXPECT_EQ(ReadFileBytes(m_dir.File("1")), first);
    EXPECT_EQ(ReadFileBytes(m_dir.File("2")), second);
    EXPECT_EQ(ReadFileBytes(m_dir.File("3")), third);
    EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST_F(PayloadWriterTest, NamesThatOnlyResembleParentsOrDevicesAreWritten)
{
    const std::vector<std::string> names = {"..data", "a..b.txt", "x..", "sub.dir",
                                            "console.txt", "COM10", "LPT0.log", "nulx.txt", "con_",
                                            "COM\xBC"};  // a fraction, no digit
    Bytes stream;
    for (const std::string& name : names)
        Packer::AppendFile(stream, name, Text(name));
    const Bytes payload = Compress(stream);
    StdoutCapture capture;
    WriteFilesFromLzmaStream writer;
    writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
    writer.Commit();
    EXPECT_EQ(capture.Lines().size(), names.size());
    for (const char* name :
         {"..data", "a..b.txt", "sub.dir", "console.txt", "COM10", "LPT0.log", "nulx.txt", "con_", "COM\xBC"})
        EXPECT_EQ(ReadFileBytes(m_dir.File(name)), Text(name)) << name;
    // Windows drops the trailing dots: the file lands inside as "x".
    EXPECT_EQ(ReadFileBytes(m_dir.File("x")), Text("x.."));
}

struct DamagedCase {
    const char* what;
    std::function<Bytes()> payload;
    std::string text;
};

Bytes RawHeader(uint8_t properties, uint8_t sizeByte)
{
    Bytes header(13, sizeByte);
    header[0] = properties;
    header[1] = header[2] = header[4] = 0;
    header[3] = 1;  // a 64 KiB dictionary
    return header;
}

Bytes OneFileNamed(const std::string& name)
{
    Bytes stream;
    Packer::AppendFile(stream, name, Text("x"));
    return Compress(stream);
}

std::string OutsideText(const std::string& name)
{
    return "WriteFilesFromLzmaStream::ProcessData() - file name '" + name +
           "' leads outside the installation directory";
}

const char* const NoName = "WriteFilesFromLzmaStream::ProcessData() - file to write has no name";
const char* const EndsInsideFile = "WriteFilesFromLzmaStream: the package ends inside a file";
const char* const RanDry = "LzmaDecode() failed: error 6";
const char* const MoreThanDeclared = "WriteFilesFromLzmaStream: the package holds more data than its declared size";

// "first.txt" with 300000 bytes, then "last.bin" (a name of 8 bytes) with 5000.
Bytes TwoFiles()
{
    Bytes s;
    Packer::AppendFile(s, "first.txt", PatternBytes(300000, 7));
    Packer::AppendFile(s, "last.bin", PatternBytes(5000, 8));
    return s;
}

// The stream compressed whole, with a header that declares `shortBy` bytes
// fewer than it holds.
Bytes DeclaringFewerBytes(const Bytes& stream, uint64_t shortBy, bool endMarker = false)
{
    Bytes p = Compress(stream, endMarker);
    uint64_t declared = stream.size() - shortBy;
    for (int i = 0; i < 8; ++i)
        p[5 + i] = static_cast<uint8_t>(declared >> (8 * i));
    return p;
}

Bytes DeclaringMoreBytes(const Bytes& stream, uint64_t longBy, bool endMarker)
{
    return DeclaringFewerBytes(stream, 0 - longBy, endMarker);
}

const DamagedCase DamagedCases[] = {
    // one byte short of the header
    {"12 bytes", [] { return Bytes(12, 0); }, "WriteFilesFromLzmaStream: insufficient stream length"},
    // lc/lp/pb out of range
    {"properties 225", [] { return RawHeader(225, 0); }, "LzmaDecodeProperties() failed: incorrect stream properties"},
    // the size is left to an end marker
    {"size all ones", [] { return RawHeader(0x5D, 0xFF); }, "WriteFilesFromLzmaStream: end-of-stream marker not supported"},
    // one byte over the header limit
    {"4097-byte header",
     [] {
         Bytes s;
         Packer::AppendMessage(s, Packer::FileNameMessage, std::string(4097, 'n'));
         return Compress(s);
     },
     "WriteFilesFromLzmaStream::ProcessOutBytes(): unsupported header message size 4097, maximum: 4096"},
    // an unknown header type, after a file that was already written
    {"header type 4",
     [] {
         Bytes s;
         Packer::AppendFile(s, "before.txt", PatternBytes(200000, 5));
         Packer::AppendMessage(s, 4, "body");
         return Compress(s);
     },
     "WriteFilesFromLzmaStream::ProcessHeader() - unsupported header message type 4"},
    // headers without any file name message
    {"no name message",
     [] {
         Bytes s;
         Packer::AppendMessage(s, Packer::PlatformMessage, std::string("\x03", 1));
         Packer::AppendMessage(s, Packer::DataMessage, "x");
         return Compress(s);
     },
     NoName},
    // a file name message with an empty body
    {"empty name", [] { return OneFileNamed(""); }, NoName},
    // names that would write outside the installation directory
    {"parent", [] { return OneFileNamed("..\\evil.txt"); }, OutsideText("..\\evil.txt")},
    {"parent after a subdirectory", [] { return OneFileNamed("sub\\..\\..\\evil.txt"); },
     OutsideText("sub\\..\\..\\evil.txt")},
    {"parent with slashes", [] { return OneFileNamed("sub/../../evil.txt"); }, OutsideText("sub/../../evil.txt")},
    {"parent with a trailing blank", [] { return OneFileNamed(".. \\evil.txt"); }, OutsideText(".. \\evil.txt")},
    {"rooted", [] { return OneFileNamed("\\evil.txt"); }, OutsideText("\\evil.txt")},
    {"absolute", [] { return OneFileNamed("C:\\evil.txt"); }, OutsideText("C:\\evil.txt")},
    {"drive-relative", [] { return OneFileNamed("C:evil.txt"); }, OutsideText("C:evil.txt")},
    {"UNC", [] { return OneFileNamed("\\\\server\\share\\evil.txt"); }, OutsideText("\\\\server\\share\\evil.txt")},
    // device names: Windows sends the data to the device whatever the
    // extension, letter case, directory or trailing dots and blanks
    {"device", [] { return OneFileNamed("NUL"); }, OutsideText("NUL")},
    {"device with an extension", [] { return OneFileNamed("con.txt"); }, OutsideText("con.txt")},
    {"device in lower case", [] { return OneFileNamed("aux"); }, OutsideText("aux")},
    {"device as a directory", [] { return OneFileNamed("prn\\a.txt"); }, OutsideText("prn\\a.txt")},
    {"device below a directory", [] { return OneFileNamed("sub/Com1"); }, OutsideText("sub/Com1")},
    {"device numbered with a superscript", [] { return OneFileNamed("LPT\xB3.log"); }, OutsideText("LPT\xB3.log")},
    {"device with trailing dots", [] { return OneFileNamed("lpt9.."); }, OutsideText("lpt9..")},
    {"device with blanks before the extension", [] { return OneFileNamed("COM3 .log"); }, OutsideText("COM3 .log")},
    {"device with trailing blanks", [] { return OneFileNamed("sub\\LPT1  "); }, OutsideText("sub\\LPT1  ")},
    // the compressed data stops early: the decoder runs dry
    {"truncated data",
     [] {
         Bytes s;
         Packer::AppendFile(s, "big.txt", PatternBytes(300000, 6));
         Bytes p = Compress(s);
         p.resize(p.size() / 2);
         return p;
     },
     RanDry},
    // the declared size stops 1000 bytes inside the last file, and inside a
    // header's body or length: the package ends inside a file
    {"size short inside data", [] { return DeclaringFewerBytes(TwoFiles(), 1000); }, EndsInsideFile},
    {"size short inside a name", [] { return DeclaringFewerBytes(TwoFiles(), 5000 + 5 + 3); }, EndsInsideFile},
    {"size short inside a length", [] { return DeclaringFewerBytes(TwoFiles(), 5000 + 5 + 8 + 2); }, EndsInsideFile},
    // the declared size stops where the last file begins: the compressed
    // data goes on, so the package is not whole
    {"size short by a whole file", [] { return DeclaringFewerBytes(TwoFiles(), 5000 + 5 + 8 + 5); },
     MoreThanDeclared},
    // an end marker is the whole stream only where the declared size ends:
    // not with a byte after it, nor with a file between
    {"byte after the end marker",
     [] {
         Bytes p = Compress(TwoFiles(), true);
         p.push_back(0);
         return p;
     },
     MoreThanDeclared},
    {"end marker after a file beyond the size", [] { return DeclaringFewerBytes(TwoFiles(), 5000 + 5 + 8 + 5, true); },
     MoreThanDeclared},
    // a marker where the stream ends, but a header declaring more: the
    // marker must not pass for the end of the declared size
    {"end marker before a size one byte larger", [] { return DeclaringMoreBytes(TwoFiles(), 1, true); }, RanDry},
    {"end marker before a size one file larger", [] { return DeclaringMoreBytes(TwoFiles(), 5000 + 5 + 8 + 5, true); },
     RanDry},
    // the range coder's first byte must be zero
    {"corrupt data",
     [] {
         Bytes p = OneFileNamed("a.txt");
         p[13] = 0xFF;
         return p;
     },
     "LzmaDecode() failed: error 1"},
};

TEST_F(PayloadWriterTest, DamagedPayloadsFailWithTheirTextAndLeaveNothingBehind)
{
    for (const DamagedCase& c : DamagedCases) {
        SCOPED_TRACE(c.what);
        const Bytes payload = c.payload();
        // Checked once the capture has ended, so that a failure's message
        // reaches the test's output.
        std::string failure = "no exception";
        std::vector<std::string> stillOpen;
        StdoutCapture capture;
        {
            WriteFilesFromLzmaStream writer;
            try {
                writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
            } catch (const InstallError& e) {
                failure = e.what();
            }
            // The writer is still there, but it holds no file open any more,
            // not even the one it was writing when it failed.
            for (const std::string& file : writer.CreatedFiles()) {
                RIDez::UniqueFile exclusive(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
                if (!exclusive && GetLastError() != ERROR_FILE_NOT_FOUND)
                    stillOpen.push_back(file);
            }
        }
        // Every file handle was closed, so the rollback removed everything.
        for (const std::string& line : capture.Lines())
            EXPECT_EQ(line.find("File deletion failed"), std::string::npos) << line;
        EXPECT_EQ(failure, c.text);
        EXPECT_EQ(stillOpen, std::vector<std::string>{});
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((m_dir.Path() + "\\*.*").c_str(), &entry);
        int entries = 0;
        if (find != INVALID_HANDLE_VALUE) {
            do
                ++entries;
            while (FindNextFileA(find, &entry));
            FindClose(find);
        }
        EXPECT_EQ(entries, 2) << "only . and .. may remain";
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    EXPECT_FALSE(PathExists(std::string(temp) + "evil.txt"));
}

TEST_F(PayloadWriterTest, CreateFileFailureNamesThePathAndLeavesTheNeverCreatedFileAlone)
{
    // A file before it keeps the rollback running, so that its lines show
    // what it does, and does not do, for the file that never came to be.
    const std::string target = m_dir.File("missing\\a.txt");
    PendingDeletionsGuard pending;
    StdoutCapture capture;
    {
        Bytes stream;
        Packer::AppendFile(stream, "first.txt", Text("first"));
        Packer::AppendFile(stream, "missing\\a.txt", Text("a"));
        const Bytes payload = Compress(stream);
        WriteFilesFromLzmaStream writer;
        try {
            writer.WriteFiles(payload.data(), payload.size(), m_dir.Path());
            ADD_FAILURE() << "no exception";
        } catch (const InstallError& e) {
            EXPECT_EQ(std::string(e.what()), "Error creating target installation file '" + target +
                                                 "' - CreateFile() failed with the following error: " +
                                                 WinErrorText(ERROR_PATH_NOT_FOUND));
        }
    }
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{Installing("first.txt"), "Installing " + target,
                                                         RollingBack("first.txt")}));
    EXPECT_FALSE(PendingDeletionsGuard::HasDeletionOf(target));
    EXPECT_FALSE(PathExists(m_dir.File("first.txt")));
}

}  // namespace
