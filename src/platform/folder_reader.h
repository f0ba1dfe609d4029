#pragma once

// One pass over a folder that takes each entry's kind from the directory read
// itself where the system gives it, instead of asking the file system once
// per entry. Plain C++ so that the Windows version builds and is tested on
// its own.

#include <filesystem>
#include <optional>
#include <vector>

namespace nativefs {

enum class EntryKind { Folder, File };

struct FolderEntry {
    std::filesystem::path name;
    EntryKind kind;
};

// The visible sub-folders and plain files of folder, in the order the system
// lists them: no "." or "..", nothing hidden (isHiddenOrSystem's rule), no
// link that leads nowhere, nothing that is neither a folder nor a file. A
// link counts as what it leads to. Nothing when the folder cannot be read.
std::optional<std::vector<FolderEntry>> readFolder(const std::filesystem::path& folder);

} // namespace nativefs
