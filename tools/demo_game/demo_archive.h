#pragma once

// The archive format of the demo asset tools, which stand in for the game's
// own: a signature line, then for each file its relative path ('/' between
// folders) on one line, its size in bytes on the next, and its bytes. Only the
// demo reads and writes it; the program never looks inside an archive.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demoarchive {

inline constexpr std::string_view kSignature = "QUILLMERE-DEMO-PAK 1\n";

struct Entry {
    std::string path;
    std::string bytes;
};

inline std::string pack(const std::vector<Entry>& entries) {
    std::string archive(kSignature);
    for (const Entry& entry : entries)
        archive += entry.path + '\n' + std::to_string(entry.bytes.size()) + '\n' + entry.bytes;
    return archive;
}

// A path that stays inside the folder it is unpacked into: relative, without
// empty, "." or ".." parts. An archive comes from the network in the demo.
inline bool isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == "..")
            return false;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return true;
}

// The entries, or nothing when the archive is damaged or names an unsafe path.
inline std::optional<std::vector<Entry>> unpack(std::string_view archive) {
    if (archive.substr(0, kSignature.size()) != kSignature)
        return std::nullopt;
    archive.remove_prefix(kSignature.size());
    std::vector<Entry> entries;
    while (!archive.empty()) {
        const size_t pathEnd = archive.find('\n');
        if (pathEnd == std::string_view::npos)
            return std::nullopt;
        const std::string_view path = archive.substr(0, pathEnd);
        archive.remove_prefix(pathEnd + 1);
        const size_t sizeEnd = archive.find('\n');
        if (sizeEnd == std::string_view::npos)
            return std::nullopt;
        size_t size = 0;
        const std::string_view sizeText = archive.substr(0, sizeEnd);
        const auto [end, error] =
            std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        if (error != std::errc() || end != sizeText.data() + sizeText.size())
            return std::nullopt;
        archive.remove_prefix(sizeEnd + 1);
        if (!isSafePath(path) || size > archive.size())
            return std::nullopt;
        entries.push_back({std::string(path), std::string(archive.substr(0, size))});
        archive.remove_prefix(size);
    }
    return entries;
}

} // namespace demoarchive
