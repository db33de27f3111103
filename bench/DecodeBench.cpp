// Benchmark (c): the installer's own decoder alone, decoding a payload
// stream without writing anything. Usage: decode_bench.exe PAYLOAD
#include "bench/MappedFile.h"
#include "payload/LzmaAloneDecoder.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_bench PAYLOAD\n");
        return 2;
    }
    try {
        MappedFile payload(argv[1]);
        unsigned long long decoded = 0;
        BYTE check = 0;
        // Touch one byte per chunk so that nothing is optimised away.
        DecodeLzmaAlone(payload.Data(), payload.Size(), [&](const BYTE* bytes, std::size_t count) {
            decoded += count;
            check ^= bytes[count - 1];
        });
        std::printf("%llu bytes decoded (%u)\n", decoded, check);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
