#pragma once

// One pass over a folder that takes each entry's kind from the directory read
// itself where the system gives it, instead of asking the file system once
// per entry. Plain C++ so that the Windows version builds and is tested on
// its own.

#include <filesystem>
#include <optional>
#include <vector>

namespace files::native {

enum class EntryKind { Folder, File };

// Whose view of a folder a listing takes. The user's leaves out what the
// system hides (isHiddenOrSystem's rule). The game's leaves out only what the
// game skips by itself: it loads a MOD folder whatever its Windows
// attributes, so a hidden or system MOD is listed there (names starting with
// "." or "_" are the layout's own rule, applied above this listing).
enum class Sight { User, Game };

struct FolderEntry {
    std::filesystem::path name;
    EntryKind kind;
};

// The sub-folders and plain files of folder that the sight sees, in the
// order the system lists them: no "." or "..", no link that leads nowhere,
// nothing that is neither a folder nor a file. A link counts as what it leads
// to. Nothing when the folder cannot be read. On Linux the two sights are one:
// a leading "." hides an entry from the user and from the game alike.
std::optional<std::vector<FolderEntry>> readFolder(const std::filesystem::path& folder,
                                                   Sight sight = Sight::User);

} // namespace files::native
