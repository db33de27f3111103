// The memory baselines: what any program costs under Wine, and, given a
// file, what it costs to have that file mapped and read in place (the
// installer reads its payload resource in place, and those pages count in
// the resident set under Wine as well).
#include "bench/MappedFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    MappedFile input(argv[1]);
    unsigned sum = 0;
    for (DWORD at = 0; at < input.Size(); at += 4096)
        sum += input.Data()[at];
    std::printf("%u\n", sum);
    return 0;
}
