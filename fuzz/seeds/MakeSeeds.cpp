// Writes the binary seeds of the payload targets into the directories named
// on the command line (framer, then LZMA): packages like the ones the payload
// tests build, with the packer's own writer.
#include "tools/packer/PayloadWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Write(const std::string& path, const Packer::Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

Packer::Bytes Text(const std::string& text) { return Packer::Bytes(text.begin(), text.end()); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <framer dir> <lzma dir>\n");
        return 2;
    }
    std::vector<Packer::Bytes> packages(4);
    Packer::AppendMessage(packages[0], Packer::PlatformMessage, "i386");
    Packer::AppendFile(packages[0], "Ostrane.exe", Text("MZ main"));
    Packer::AppendFile(packages[0], "sub\\a.cfg", Text("a=1\r\n"));
    // An empty file last, as the packer orders a name that sorts last.
    Packer::AppendFile(packages[1], "a.txt", Text("x"));
    Packer::AppendFile(packages[1], "z-empty.txt", Packer::Bytes());
    Packer::AppendMessage(packages[2], Packer::UninstallerMessage, "uninst.exe");
    Packer::AppendFile(packages[2], "big.bin", Packer::Bytes(70000, 0x5A));
    Packer::AppendFile(packages[3], "dbcs\x83\x5C.txt", Text("932"));
    for (size_t i = 0; i < packages.size(); ++i) {
        // The framer target reads its first byte as the number of cut lengths.
        Packer::Bytes framed{3, 1, 7, 64};
        framed.insert(framed.end(), packages[i].begin(), packages[i].end());
        Write(std::string(argv[1]) + "/package" + std::to_string(i), framed);
        Write(std::string(argv[2]) + "/package" + std::to_string(i), Packer::CompressLzmaAlone(packages[i], 1u << 16));
    }
    Write(std::string(argv[2]) + "/end-marker", Packer::CompressLzmaAlone(packages[0], 1u << 16, true));
    return 0;
}
