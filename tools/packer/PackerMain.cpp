// The host packer: makes the installer's "BINARY" resources at build time.
//
//   ostrane-pack payload OUTPUT DIRECTORY
//       every regular file in DIRECTORY, in byte order of their names; a
//       subfolder or a name the installer cannot write is refused (exit 3)
//   ostrane-pack payload OUTPUT --files FILE...
//       each FILE under its own base name, refused likewise
//   ostrane-pack zlib OUTPUT INPUT
//       INPUT as one zlib stream
//   ostrane-pack stamp INSTALLER
//       writes (or writes again) the integrity record of INSTALLER, after it
//       is linked or after one of its resources was replaced
#include "tools/packer/IntegrityStamp.h"
#include "tools/packer/PackageNames.h"
#include "tools/packer/PayloadWriter.h"
#include "tools/packer/ZlibWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

Packer::Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    Packer::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteFile(const fs::path& path, const Packer::Bytes& bytes)
{
    fs::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    // A build interrupted while writing must not leave a half resource that
    // looks up to date.
    fs::rename(partial, path);
}

// A package the installer could not install; the packer ends with its own code.
class RefusedPackage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
constexpr int RefusedPackageExitCode = 3;

// (name in the package, file on disk)
using FileList = std::vector<std::pair<std::string, fs::path>>;

void CheckName(const std::string& name, const fs::path& path)
{
    const std::string refused = Packer::RefusedFileName(name);
    if (!refused.empty())
        throw RefusedPackage(path.string() + ": the installer cannot install " + refused);
}

FileList ListDirectory(const fs::path& root)
{
    if (!fs::is_directory(root))
        throw std::runtime_error(root.string() + " is not a directory");
    FileList files;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.is_directory())
            throw RefusedPackage(entry.path().string() +
                                 " is a folder: the installer installs only the files directly in the package");
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        CheckName(name, entry.path());
        files.emplace_back(name, entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Usage()
{
    std::cerr << "usage: ostrane-pack payload OUTPUT DIRECTORY\n"
                 "       ostrane-pack payload OUTPUT --files FILE...\n"
                 "       ostrane-pack zlib OUTPUT INPUT\n"
                 "       ostrane-pack stamp INSTALLER\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 3 && args[0] == "payload") {
            FileList files;
            if (args[2] == "--files") {
                for (std::size_t i = 3; i < args.size(); ++i) {
                    const std::string name = fs::path(args[i]).filename().string();
                    CheckName(name, args[i]);
                    files.emplace_back(name, args[i]);
                }
            } else if (args.size() == 3) {
                files = ListDirectory(args[2]);
            } else {
                return Usage();
            }
            Packer::Bytes stream;
            for (const auto& [name, path] : files)
                Packer::AppendFile(stream, name, ReadFile(path));
            Packer::Bytes packed = Packer::CompressLzmaAlone(stream);
            WriteFile(args[1], packed);
            std::cout << args[1] << ": " << files.size() << " files, " << stream.size() << " bytes, packed to "
                      << packed.size() << "\n";
            return 0;
        }
        if (args.size() == 3 && args[0] == "zlib") {
            WriteFile(args[1], Packer::CompressZlib(ReadFile(args[2])));
            return 0;
        }
        if (args.size() == 2 && args[0] == "stamp") {
            Packer::StampInstaller(args[1]);
            return 0;
        }
        return Usage();
    } catch (const RefusedPackage& e) {
        std::cerr << "ostrane-pack: " << e.what() << "\n";
        return RefusedPackageExitCode;
    } catch (const std::exception& e) {
        std::cerr << "ostrane-pack: " << e.what() << "\n";
        return 1;
    }
}
