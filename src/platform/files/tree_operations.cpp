#include "platform/files/tree_operations.h"

#include "platform/files/entry_facts.h"
#include "platform/files/link_entry.h"
#include "platform/files/rename_no_replace.h"
#include "platform/files/replace_file.h"

#include <cerrno>
#include <optional>

namespace fs = std::filesystem;

namespace files::native {
namespace {

TreeOutcome failure(std::error_code error, const fs::path& where) {
    return {error, where, false};
}

TreeOutcome failure(std::errc error, const fs::path& where) {
    return failure(std::make_error_code(error), where);
}

bool isReadOnly(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    return !ec && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

constexpr fs::perms kOwnerAll = fs::perms::owner_all;

// An existing folder the copy writes into, opened to its owner for the time of
// the copy and then given its own mode back. Windows never lets a folder's
// read-only mark stop a copy into it; here a read-only folder of the game
// would otherwise refuse the files a restore brings back.
class OpenedForCopy {
public:
    explicit OpenedForCopy(const fs::path& folder)
        : m_folder(folder) {
        std::error_code ec;
        const fs::perms mode = fs::status(folder, ec).permissions();
        if (ec || (mode & kOwnerAll) == kOwnerAll)
            return;
        fs::permissions(folder, kOwnerAll, fs::perm_options::add, ec);
        if (!ec)
            m_mode = mode;
    }
    ~OpenedForCopy() {
        std::error_code ec;
        if (m_mode)
            fs::permissions(m_folder, *m_mode, fs::perm_options::replace, ec);
    }
    OpenedForCopy(const OpenedForCopy&) = delete;
    OpenedForCopy& operator=(const OpenedForCopy&) = delete;

private:
    fs::path m_folder;
    std::optional<fs::perms> m_mode;
};

// A new folder of the copy takes the source folder's mode, but always opened
// to its owner: with a read-only source's mode nothing could be copied into
// it, and the backup could never be deleted again.
std::error_code createCopyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::create_directory(to, from, ec))
        return ec ? ec : std::make_error_code(std::errc::file_exists);
    fs::permissions(to, kOwnerAll, fs::perm_options::add, ec);
    return ec;
}

struct CopyState {
    const TreeCopyOptions& options;
    std::int64_t files = 0;
    std::int64_t bytes = 0;
};

// The earlier copy's file, when it is the same as the source by size and
// modification time.
bool unchangedIn(const fs::path& counterpart, const EntryFacts& source) {
    if (counterpart.empty())
        return false;
    const EntryFacts earlier = entryFacts(counterpart);
    return earlier.file && earlier.size == source.size && earlier.modified == source.modified;
}

bool sameFacts(const EntryFacts& a, const EntryFacts& b) {
    return a.file == b.file && a.size == b.size && a.modified == b.modified;
}

// Copies one file, or links it to its unchanged counterpart; copied is told
// once the bytes are written (again for a file copied again).
std::error_code copyFile(const fs::path& source, const EntryFacts& facts, const fs::path& target,
                         bool targetMayExist, const fs::path& counterpart,
                         const TreeCopyOptions& options, const std::function<void()>& copied) {
    std::error_code ec;
    if (targetMayExist) {
        const EntryFacts existing = entryFacts(target);
        // Never write through a link, nor through a hard link: the file it
        // shares may be another backup's.
        if (existing.link || (existing.file && fs::hard_link_count(target, ec) > 1))
            fs::remove(target, ec);
    }
    if (unchangedIn(counterpart, facts)) {
        fs::create_hard_link(counterpart, target, ec);
        if (!ec) {
            copied();
            return {};
        }
        // No hard links on this file system, or across volumes: copy.
    }
    EntryFacts before = facts;
    for (int attempt = 1;; ++attempt) {
        if (const int failed = copyFileWithTime(source, target, true))
            return std::error_code(failed, std::generic_category());
        copied();
        if (!options.onlyStillFiles)
            return {};
        // The copy takes the source's time while the bytes are copied; with
        // the same time before and after, that is the time read before.
        const EntryFacts after = entryFacts(source);
        if (sameFacts(before, after))
            return {};
        if (attempt == 2) {
            fs::remove(target, ec);
            return std::make_error_code(std::errc::device_or_resource_busy);
        }
        before = after;
    }
}

TreeOutcome copyEntries(const fs::path& from, const fs::path& to, const fs::path& counterparts,
                        CopyState& state) {
    std::error_code ec;
    std::optional<OpenedForCopy> opened;
    const EntryFacts destination = entryFacts(to);
    const bool merging = destination.folder;
    if (merging)
        opened.emplace(to);
    else if (const std::error_code made = createCopyFolder(from, to))
        return failure(made, to);
    fs::directory_iterator it(from, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        const fs::path counterpart =
            counterparts.empty() ? fs::path() : counterparts / source.filename();
        const EntryFacts facts = entryFacts(source);
        if (facts.link) {
            if (merging) {
                const EntryFacts existing = entryFacts(target);
                if (existing.folder)
                    return failure(std::errc::file_exists, target);
                if (existing.exists)
                    fs::remove(target, ec);
            }
            if (!copyLink(source, target))
                return failure(std::errc::operation_not_permitted, source);
        } else if (facts.folder) {
            const TreeOutcome inner = copyEntries(source, target, counterpart, state);
            if (!inner.ok())
                return inner;
        } else if (facts.file) {
            const auto told = [&state, &facts] {
                if (state.options.progress)
                    state.options.progress(state.files + 1, state.bytes + std::int64_t(facts.size));
            };
            if (const std::error_code copied =
                    copyFile(source, facts, target, merging, counterpart, state.options, told))
                return failure(copied, source);
            ++state.files;
            state.bytes += std::int64_t(facts.size);
        } else if (!facts.exists) {
            return failure(std::errc::no_such_file_or_directory, source);
        } else {
            // Pipes, sockets and devices cannot be copied as files.
            return failure(std::errc::not_supported, source);
        }
    }
    return ec ? failure(ec, from) : TreeOutcome{};
}

// Deletes what it may; the first entry that stayed behind is reported.
TreeOutcome deleteFolderTree(const fs::path& folder) {
    std::error_code ec;
    TreeOutcome first;
    const auto keep = [&first](const TreeOutcome& outcome) {
        if (first.ok() && !outcome.ok())
            first = outcome;
    };
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        keep(deleteTree(it->path()));
    if (ec)
        return failure(ec, folder);
    if (!first.ok())
        return first;
    if (!fs::remove(folder, ec))
        return failure(ec ? ec : std::make_error_code(std::errc::io_error), folder);
    return {};
}

fs::path partialCopyName(const fs::path& to) {
    return to.parent_path() / (fs::path(".") += to.filename()) += ".quillmere-part";
}

RenameFault& renameFaultHook() {
    static RenameFault hook;
    return hook;
}

} // namespace

void setRenameFault(RenameFault fault) {
    renameFaultHook() = std::move(fault);
}

int renameFault(const fs::path& from, const fs::path& to) {
    const RenameFault& hook = renameFaultHook();
    return hook ? hook(from, to) : 0;
}

TreeOutcome copyTree(const fs::path& from, const fs::path& to, const TreeCopyOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return failure(ec ? ec : std::make_error_code(std::errc::not_a_directory), from);
    CopyState state{options};
    return copyEntries(from, to, options.linkUnchangedFrom, state);
}

TreeOutcome copyOneFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::file_status status = fs::status(from, ec);
    if (!fs::exists(status))
        return failure(std::errc::no_such_file_or_directory, from);
    if (ec)
        return failure(ec, from);
    if (!fs::is_regular_file(status))
        return failure(
            fs::is_directory(status) ? std::errc::is_a_directory : std::errc::not_supported, from);
    if (!fs::is_directory(to.parent_path(), ec))
        return failure(std::errc::no_such_file_or_directory, to.parent_path());
    // Checked first, so that a failure never removes a file it did not make.
    if (fs::exists(fs::symlink_status(to, ec)))
        return failure(std::errc::file_exists, to);
    if (const int copied = copyFileWithTime(from, to, false)) {
        // Most often the place written to is full or closed to the user.
        const std::error_code copyError(copied, std::generic_category());
        if (copyError != std::errc::file_exists)
            fs::remove(to, ec);
        return failure(copyError, to);
    }
    return {};
}

TreeOutcome deleteTree(const fs::path& entry) {
    std::error_code ec;
    if (isLink(entry))
        return removeLink(entry) ? TreeOutcome{}
                                 : failure(std::errc::operation_not_permitted, entry);
    const fs::file_status status = fs::status(entry, ec);
    if (ec)
        return failure(ec, entry);
    if (fs::is_directory(status))
        return deleteFolderTree(entry);
    if (isReadOnly(entry))
        return failure(std::errc::permission_denied, entry);
    if (!fs::remove(entry, ec))
        return failure(ec ? ec : std::make_error_code(std::errc::io_error), entry);
    return {};
}

TreeOutcome moveEntry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec)))
        return failure(std::errc::no_such_file_or_directory, from);
    if (fs::exists(fs::symlink_status(to, ec)))
        return failure(std::errc::file_exists, to);
    const int renamed = renameNoReplace(from, to);
    if (renamed == 0)
        return {};
    if (renamed != EXDEV)
        return failure(std::error_code(renamed, std::generic_category()), from);
    return moveByCopy(from, to);
}

TreeOutcome copyEntry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec)))
        return failure(std::errc::no_such_file_or_directory, from);
    if (fs::exists(fs::symlink_status(to, ec)))
        return failure(std::errc::file_exists, to);
    TreeOutcome copied;
    if (isLink(from)) {
        if (!copyLink(from, to))
            copied = failure(std::errc::operation_not_permitted, from);
    } else if (fs::is_directory(from, ec)) {
        copied = copyTree(from, to);
    } else {
        copied = copyOneFile(from, to);
    }
    // `to` was free: whatever lies there now is this copy's, unless another
    // program took the name meanwhile.
    if (!copied.ok() && !(copied.error == std::errc::file_exists && copied.failedAt == to))
        deleteTree(to);
    return copied;
}

TreeOutcome moveByCopy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path part = partialCopyName(to);
    // Left by a move that was cut off (the program ended mid-copy).
    if (fs::exists(fs::symlink_status(part, ec)))
        deleteTree(part);

    TreeOutcome copied = copyEntry(from, part);
    if (copied.ok()) {
        if (const int renamed = renameNoReplace(part, to)) {
            copied = failure(std::error_code(renamed, std::generic_category()), to);
            deleteTree(part);
        }
    }
    if (!copied.ok())
        return copied;
    TreeOutcome removed = deleteTree(from);
    removed.sourceLeftBehind = !removed.ok();
    return removed;
}

} // namespace files::native
