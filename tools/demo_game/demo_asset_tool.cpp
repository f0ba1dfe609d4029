// Stands in for the game's asset_packer.exe or asset_unpacker.exe in the demo
// (built once as each; copied into the tool sets 95 and 96 beside the program,
// and into linux and win32 of today's demo game), with the arguments the
// program passes:
//   asset_packer.exe   <folder> <archive>   packs the folder's files
//   asset_unpacker.exe <archive> <folder>   unpacks into the folder
// It takes a second before it ends, so that the asset panel shows its busy
// state; "--no-pause" as a third argument (used by the demo maker) skips it.

#include "demo_archive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int packFolder(const fs::path& folder, const fs::path& archive) {
    std::error_code error;
    std::vector<demoarchive::Entry> entries;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            entries.push_back(
                {it->path().lexically_relative(folder).generic_string(), readFile(it->path())});
    if (error) {
        std::fprintf(stderr, "cannot read %s\n", folder.string().c_str());
        return 1;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    if (!writeFile(archive, demoarchive::pack(entries))) {
        std::fprintf(stderr, "cannot write %s\n", archive.string().c_str());
        return 1;
    }
    std::printf("packed %zu files into %s\n", entries.size(), archive.string().c_str());
    return 0;
}

int unpackArchive(const fs::path& archive, const fs::path& folder) {
    const auto entries = demoarchive::unpack(readFile(archive));
    if (!entries) {
        std::fprintf(stderr, "%s is not a demo archive\n", archive.string().c_str());
        return 1;
    }
    for (const demoarchive::Entry& entry : *entries) {
        const fs::path target = folder / fs::path(entry.path);
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (!writeFile(target, entry.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
            return 1;
        }
    }
    std::printf("unpacked %zu files into %s\n", entries->size(), folder.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <from> <to> [--no-pause]\n", argv[0]);
        return 2;
    }
    if (argc < 4 || std::string(argv[3]) != "--no-pause")
        std::this_thread::sleep_for(std::chrono::seconds(1));
    return DEMO_PACKER ? packFolder(argv[1], argv[2]) : unpackArchive(argv[1], argv[2]);
}
