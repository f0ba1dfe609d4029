#pragma once

// What a tree walk needs to know of one entry, read in one call to the
// system and without following a link: a backup of thousands of unchanged
// saves is mostly these reads. Plain C++ so that the Windows version builds
// and is tested on its own.

#include <cstdint>
#include <filesystem>

namespace files::native {

struct EntryFacts {
    bool exists = false;
    bool link = false; // a symbolic link, or on Windows a junction (isLink's rule)
    bool folder = false;
    bool file = false; // a plain file
    std::uintmax_t size = 0;
    // The modification time in the system's own units, for equality only.
    std::int64_t modified = 0;
};

EntryFacts entryFacts(const std::filesystem::path& entry);

} // namespace files::native
