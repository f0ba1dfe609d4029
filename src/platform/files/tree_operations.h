#pragma once

// The walks over whole trees that change a player's files: copy, delete and
// move. Links inside a tree stay links (platform/files/link_entry.h): a copy makes
// the link again, a delete removes only the link, so a MOD that is a link to
// its author's working folder never takes that folder with it. Every
// operation says what failed and where. Plain C++ so that the Windows version
// builds and is tested on its own.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

namespace files::native {

struct TreeOutcome {
    std::error_code error;          // none: the whole tree was done
    std::filesystem::path failedAt; // the entry the error came from
    // A move between volumes whose copy is whole in its new place, but whose
    // source could not be removed completely.
    bool sourceLeftBehind = false;
    bool ok() const { return !error; }
};

// Files and bytes copied so far, told after each file.
using TreeProgress = std::function<void(std::int64_t files, std::int64_t bytes)>;

struct TreeCopyOptions {
    TreeProgress progress;
    // A folder laid out like the source (an earlier copy of it): a file whose
    // counterpart there has the same size and modification time becomes a
    // hard link to that counterpart instead of a copy. Empty: copy all.
    std::filesystem::path linkUnchangedFrom;
    // A save the game writes while it is copied would be torn: each file is
    // copied only while it stays still, its size and modification time read
    // before and after the copy. A file that changed is copied again once;
    // when it changed again the copy stops there (device_or_resource_busy,
    // naming the file). A copy kept this way carries the time read before it,
    // so a later copy never takes a torn one for unchanged.
    bool onlyStillFiles = false;
};

// Copies the tree of folder `from` (a link given here is followed: it is the
// tree to copy) into `to`, made when missing; into an existing folder the
// content is merged and files of the same name replaced. Copies keep their
// modification times. As on Windows, a read-only folder never stops the copy:
// the folders it makes are writable by their owner, and an existing read-only
// folder takes the files and keeps its mode. Pipes, sockets and devices
// cannot be copied and stop it. Stops at the first failure.
TreeOutcome copyTree(const std::filesystem::path& from, const std::filesystem::path& to,
                     const TreeCopyOptions& options = {});

// Copies the file `from` (a link is followed) to `to`, which must not exist,
// with its modification time. A copy that breaks off (a full disk) is removed
// again, so nothing is left at `to` unless the copy is whole.
TreeOutcome copyOneFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Deletes a file, a link or a folder with everything under it. Like Windows'
// folder delete without force it leaves read-only files (and reports the
// first), but deletes everything else it can.
TreeOutcome deleteTree(const std::filesystem::path& entry);

// Moves a file, link or folder to `to`, which must not exist. On one volume
// this is a rename. Between volumes the entry is copied to a hidden name
// beside `to`, renamed into place once whole, and only then is the source
// removed; when the copy or the rename fails, the partial copy goes and the
// source stays whole.
TreeOutcome moveEntry(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies a file, a link (as a link) or a folder tree to `to`, which must not
// exist; a copy that breaks off is removed again, so nothing is left at `to`
// unless the copy is whole.
TreeOutcome copyEntry(const std::filesystem::path& from, const std::filesystem::path& to);

// The copy phase of moveEntry between volumes, on its own so that it can be
// tried on one volume.
TreeOutcome moveByCopy(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace files::native
