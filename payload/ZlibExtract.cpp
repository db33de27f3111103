/*
 * Turns a zlib stream into a file while checking the wrapper around the deflate data itself. The
 * two header bytes are examined first, then raw inflate fills one buffer again and again, and each
 * filled part goes into a running Adler-32 and to the file. After the last block the checksum is
 * compared with the four bytes that follow, and the file is closed with its result checked.
 */
#include "payload/ZlibExtract.h"

#include "ZeDezOva/StructuredException.h"
#include "payload/Resources.h"
#include "payload/ZlibErrors.h"
#include "rudaz/Handles.h"

#include <zlib.h>

#include <memory>

namespace {

constexpr std::size_t InflateChunkSize = 65536;

// zlib's inflate state, released on every way out.
class RawInflater {
public:
    RawInflater()
    {
        // Raw deflate: the zlib header and trailer are checked here, so that
        // each kind of damage is told apart without reading zlib's messages.
        // With the library linked in, only its state allocation can fail.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            ThrowOutOfMemory();
    }
    ~RawInflater() { inflateEnd(&m_stream); }
    // A copy would share the same inflate state, and both destructors would then release it.
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    z_stream& Stream() { return m_stream; }

private:
    // Zeroed because inflateInit2 reads the allocator fields: null ones select zlib's own
    // allocation functions.
    z_stream m_stream{};
};

// A count of 0, as from a stream that inflates to nothing, passes because both numbers are 0.
void WriteAll(HANDLE file, const BYTE* bytes, DWORD count, const std::string& path)
{
    DWORD written = 0;
    if (!WriteFile(file, bytes, count, &written, nullptr))
        throw ZlibWriteError(path, GetLastError());
    if (written != count)
        throw ZlibWriteError(path, written, count);
}

// For the bytes 78 9C, 120 * 256 + 156 = 30876 = 31 * 996, so the check holds; the low half of 78
// gives method 8, the high half 7 + 8 = 15 window bits, and bit 0x20 of 9C is clear.
void CheckZlibHeader(const BYTE* data, std::size_t size, const std::string& path)
{
    if (size < 2)
        throw ZlibUnexpectedEndError(path);
    unsigned cmf = data[0];
    unsigned flg = data[1];
    if ((cmf * 256 + flg) % 31 != 0)
        throw ZlibHeaderError(path);
    unsigned method = cmf & 0x0F;
    unsigned windowBits = (cmf >> 4) + 8;
    if (method != Z_DEFLATED || windowBits > MAX_WBITS)
        throw ZlibUnsupportedMethodError(path, method, windowBits);
    if (flg & 0x20)
        throw ZlibPresetDictionaryError(path);
}

}  // namespace

void InflateZlibToFile(const BYTE* data, std::size_t size, const std::string& path)
{
    // Opened before the data is looked at, so an unwritable target is reported ahead of a damaged
    // stream.
    RIDez::UniqueFile file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw ZlibOpenError(path, GetLastError());

    CheckZlibHeader(data, size, path);
    RawInflater inflater;
    z_stream& stream = inflater.Stream();
    stream.next_in = const_cast<Bytef*>(data + 2);
    stream.avail_in = static_cast<uInt>(size - 2);

    std::unique_ptr<BYTE[]> out(new BYTE[InflateChunkSize]);
    // This call yields Adler-32's starting value, 1, which is also the checksum of empty data.
    uLong adler = adler32(0, nullptr, 0);
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = out.get();
        stream.avail_out = InflateChunkSize;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_DATA_ERROR)
            throw ZlibBadBlockError(path, stream.msg);
        if (result == Z_MEM_ERROR)
            ThrowOutOfMemory();
        DWORD produced = static_cast<DWORD>(InflateChunkSize - stream.avail_out);
        // Z_BUF_ERROR with a fresh output buffer: inflate needs input that is not there.
        if (result == Z_BUF_ERROR)
            throw ZlibUnexpectedEndError(path);
        if (result != Z_OK && result != Z_STREAM_END)
            throw ZlibBadBlockError(path, stream.msg);
        adler = adler32(adler, out.get(), produced);
        WriteAll(file.get(), out.get(), produced, path);
    }

    // inflate stops right behind the last deflate byte, so what is left of the input begins with
    // the trailer, most significant byte first.
    if (stream.avail_in < 4)
        throw ZlibUnexpectedEndError(path);
    const BYTE* trailer = stream.next_in;
    uLong stored = (uLong(trailer[0]) << 24) | (uLong(trailer[1]) << 16) | (uLong(trailer[2]) << 8) | trailer[3];
    if (stored != adler)
        throw ZlibAdler32Error(path, stored, adler);

    // Taken out of its owner so that a failing close can be reported as a write error.
    HANDLE raw = file.release();
    if (!CloseHandle(raw))
        throw ZlibWriteError(path, GetLastError());
}

void ExtractZlibResource(const std::string& path, WORD id)
{
    // Fetched before the target is touched: a missing resource leaves an existing file unchanged.
    ResourceData resource = GetResourceData(id, "BINARY");
    InflateZlibToFile(resource.data, resource.size, path);
}
