// Benchmark (a) without the installation driver: the payload writer alone,
// writing a payload stream into a directory as an installation would, then
// committing. Usage: write_bench.exe PAYLOAD DIRECTORY (the directory must
// exist and be empty).
#include "actions/WriteFilesFromLzmaStream.h"
#include "bench/MappedFile.h"
#include "installer/common/InstallSettings.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_bench PAYLOAD DIRECTORY\n");
        return 2;
    }
    try {
        MappedFile payload(argv[1]);
        g_settings.installDir = argv[2];
        WriteFilesFromLzmaStream writer;
        writer.WriteFiles(payload.Data(), payload.Size(), g_settings.installDir);
        writer.Commit();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
