// The LZMA decoder with the framer behind it, as the installer unpacks its
// payload. The dictionary and the declared size in the header are capped so
// that one input costs little memory and time; everything else of the
// stream is the fuzzer's. Damaged data must end in InstallError (or the
// product's out-of-memory exception), never in a fault, and a stream that
// decodes must have produced exactly its declared size.
#include "payload/LzmaAloneDecoder.h"
#include "payload/PayloadFraming.h"

#include "ZeDezOva/Exceptions.h"
#include "targets/FuzzCheck.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

const uint32_t kDictionaryCap = 1u << 20;
const uint64_t kDecodedCap = 1u << 20;

struct CountingSink : PayloadMessageSink {
    void ProcessHeader(BYTE, const BYTE*, uint32_t) override {}
    void ProcessData(const BYTE*, uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> stream(data, data + size);
    if (stream.size() >= LzmaHeaderSize) {
        uint32_t dictionary = stream[1] | (uint32_t(stream[2]) << 8) | (uint32_t(stream[3]) << 16) |
                              (uint32_t(stream[4]) << 24);
        if (dictionary > kDictionaryCap)
            dictionary = kDictionaryCap;
        uint64_t declared = 0;
        for (int i = 0; i < 8; ++i)
            declared |= uint64_t(stream[5 + i]) << (8 * i);
        // All ones (no size declared) is refused by the reader: left as it is.
        if (declared != UINT64_MAX && declared > kDecodedCap)
            declared %= kDecodedCap + 1;
        for (int i = 0; i < 4; ++i)
            stream[1 + i] = static_cast<BYTE>(dictionary >> (8 * i));
        for (int i = 0; i < 8; ++i)
            stream[5 + i] = static_cast<BYTE>(declared >> (8 * i));
    }
    CountingSink sink;
    PayloadFramer framer(sink);
    uint64_t produced = 0;
    try {
        DecodeLzmaAlone(stream.data(), stream.size(), [&](const BYTE* bytes, std::size_t count) {
            FUZZ_CHECK(count > 0 && count <= LzmaOutputChunkSize);
            produced += count;
            framer.ProcessOutBytes(bytes, count);
        });
        LzmaAloneHeader header = ReadLzmaAloneHeader(stream.data(), stream.size());
        FUZZ_CHECK(produced == header.decodedSize);
        framer.EndOfStream();
    } catch (const InstallError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
