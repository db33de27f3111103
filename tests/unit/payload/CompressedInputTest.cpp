// The decoder reading its compressed input from a file block by block, on
// its own thread: the same bytes as from memory wherever the blocks and the
// decoder's ring wraps, failures of the file and of the consumer reach the
// caller, and the installer's payload is read from its program file.
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "payload/CompressedInput.h"
#include "payload/LzmaAloneDecoder.h"
#include "payload/ResourceIds.h"
#include "payload/Resources.h"
#include "rudaz/Handles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/unit/payload/PayloadTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>

namespace {

using Packer::Bytes;

Bytes DecodeAll(const BYTE* header, CompressedInput& body, std::size_t* unread = nullptr)
{
    Bytes decoded;
    std::size_t left = DecodeLzmaAlone(header, body, [&](const BYTE* bytes, std::size_t count) {
        EXPECT_LE(count, LzmaOutputChunkSize);
        decoded.insert(decoded.end(), bytes, bytes + count);
    });
    if (unread)
        *unread = left;
    return decoded;
}

// The stream's body stored after some bytes of something else, as the
// payload sits inside the program file; the handle is placed at the body.
RIDez::UniqueFile OpenBodyOf(const std::string& path, const Bytes& stream, std::size_t keep)
{
    Bytes file(777 + keep, 0xA5);
    std::copy(stream.begin(), stream.begin() + keep, file.begin() + 777);
    WriteWholeFile(path, file);
    RIDez::UniqueFile handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(handle);
    SetFilePointer(handle.get(), 777 + LzmaHeaderSize, nullptr, FILE_BEGIN);
    return handle;
}

TEST(DecodingFromAFile, GivesTheBytesDecodingFromMemoryGives)
{
    ScratchDirectory dir("compressed-input");
    // Several of the file's read blocks and of the decoder's 1 MiB ring, so that
    // symbols straddle both kinds of boundary; with and without end marker.
    const Bytes decoded = PatternBytes(3 * 1024 * 1024 + 12345, 5);
    for (bool endMarker : {false, true}) {
        SCOPED_TRACE(endMarker ? "with end marker" : "without end marker");
        const Bytes stream = Packer::CompressLzmaAlone(decoded, 1u << 20, endMarker);
        ASSERT_GT(stream.size(), 600u * 1024);
        CompressedInput body(OpenBodyOf(dir.File("stream.bin"), stream, stream.size()),
                             stream.size() - LzmaHeaderSize);
        std::size_t unread = 99;
        EXPECT_EQ(DecodeAll(stream.data(), body, &unread), decoded);
        EXPECT_EQ(unread, 0u);
    }
}

TEST(DecodingFromAFile, FileEndingBeforeTheRangeFailsWithTheReadError)
{
    ScratchDirectory dir("compressed-input");
    const Bytes stream = Packer::CompressLzmaAlone(PatternBytes(2 * 1024 * 1024, 6), 1u << 20);
    // The range claims the whole body; the file holds only half of it.
    CompressedInput body(OpenBodyOf(dir.File("short.bin"), stream, stream.size() / 2),
                         stream.size() - LzmaHeaderSize);
    try {
        DecodeAll(stream.data(), body);
        FAIL() << "no exception";
    } catch (const InstallError& e) {
        EXPECT_EQ(std::string(e.what()), FailedCallText("ReadFile()", ERROR_HANDLE_EOF));
    }
}

TEST(DecodingFromAFile, ConsumerFailureEndsTheDecodingAtOnce)
{
    const Bytes stream = Packer::CompressLzmaAlone(PatternBytes(1024 * 1024, 7), 1u << 20);
    CompressedInput body(stream.data() + LzmaHeaderSize, stream.size() - LzmaHeaderSize);
    int calls = 0;
    EXPECT_THROW(DecodeLzmaAlone(stream.data(), body,
                                 [&](const BYTE*, std::size_t) {
                                     if (++calls == 3)
                                         throw InstallError("stop");
                                 }),
                 InstallError);
    EXPECT_EQ(calls, 3);
}

TEST(DecodingFromAFile, InstallerPayloadIsReadFromTheProgramFile)
{
    // Loaded as an image, as the running installer is.
    HMODULE module = LoadLibraryExA(BuildPath("OstraneInstaller.exe").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr) << GetLastError();
    ResourceData payload = GetResourceData(IDR_PAYLOAD, "BINARY", module);
    std::unique_ptr<CompressedInput> body = OpenResourceBody(module, payload.data, payload.size, LzmaHeaderSize);
    EXPECT_TRUE(body->ReadsFromFile());
    CompressedInput inPlace(payload.data + LzmaHeaderSize, payload.size - LzmaHeaderSize);
    EXPECT_EQ(DecodeAll(payload.data, *body), DecodeAll(payload.data, inPlace));
    FreeLibrary(module);
}

}  // namespace
