// Benchmark (k): the installer's integrity check alone, over an installer
// file, timed inside the process so that Wine's start does not count.
// Usage: integrity_bench.exe INSTALLER
#include "payload/InstallerFileCheck.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: integrity_bench INSTALLER\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const InstallerFileCheck check = CheckInstallerFile(argv[1]);
    QueryPerformanceCounter(&end);
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    const bool intact = check.verdict == InstallerFileVerdict::Intact;
    std::printf("integrity check %.4f s: %s\n", seconds, intact ? "intact" : "NOT intact");
    return intact ? 0 : 1;
}
