/*
 * Moves a MOD entry between folders, or deletes one for good, as journalled steps that an
 * interrupted run can finish later. moveMod first tries a rename that never replaces; only when
 * that fails with EXDEV (another volume) does it check that the source can be wholly deleted,
 * begin a journal record, copy into a hidden part beside the target, then commit and finish.
 * deleteForGood commits the entry to a hidden name beside it and removes that in finish. Both ask
 * the gameRunning callback right before the folders change, and report through Result's outcome,
 * refusedWhileGameRuns and notPutBack.
 */
#include "modmanager/mod_moves.h"

#include "platform/files/file_operations.h"
#include "platform/files/link_entry.h"
#include "platform/files/paths.h"
#include "platform/files/rename_no_replace.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace fs = std::filesystem;

namespace modmoves {
namespace {

// Gives every path one form (forward slashes, no "." or ".." parts), so QFileInfo splits it the
// same way each time.
QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// A failed Outcome naming the path in native separators; its last field, sourceLeftBehind, is
// false.
files::Outcome failure(const QString& where, std::error_code error) {
    return {false, QDir::toNativeSeparators(where), error, false};
}

// errno values from renameNoReplace, and ENOENT or EEXIST, become generic_category codes, which
// reasonText can describe.
files::Outcome failure(const QString& where, int error) {
    return failure(where, std::error_code(error, std::generic_category()));
}

// The entry under its resolved folder: the entry itself is never resolved,
// so that a MOD that is a link stays the link.
QString resolvedEntry(const QString& path) {
    const QFileInfo entry(cleaned(path));
    return files::resolvedFolder(entry.path()) + u'/' + entry.fileName();
}

// Only the owner's write bit counts; a status error counts as not writable.
bool writable(const fs::path& entry) {
    std::error_code error;
    const fs::perms mode = fs::status(entry, error).permissions();
    return !error && (mode & fs::perms::owner_write) != fs::perms::none;
}

// The first entry under this one that the delete would leave behind, or an empty path; a link is
// not descended into and counts as deletable.
fs::path undeletableIn(const fs::path& entry) {
    if (files::native::isLink(entry))
        return {};
    std::error_code error;
    const fs::file_status status = fs::status(entry, error);
    if (error)
        return entry;
    // As the delete itself: a read-only file stays, a folder's mark does not
    // count (Windows sets it on folders for their own looks).
    if (!fs::is_directory(status))
        return writable(entry) ? fs::path() : entry;
    // A listing error stops the walk and names this folder itself.
    for (fs::directory_iterator it(entry, error), end; !error && it != end; it.increment(error))
        if (fs::path found = undeletableIn(it->path()); !found.empty())
            return found;
    return error ? entry : fs::path();
}

} // namespace

// Empty when everything under path can be deleted; otherwise that entry's native path, which
// becomes failedPath.
QString firstUndeletable(const QString& path) {
    const fs::path found = undeletableIn(files::toFsPath(cleaned(path)));
    return found.empty() ? QString() : QDir::toNativeSeparators(files::fromFsPath(found));
}

Result moveMod(journal::Journal& journal, const QString& gameRoot, const QString& title,
               const QString& from, const QString& to, const GameRunning& gameRunning) {
    Result result;
    const QString source = resolvedEntry(from);
    const QString target = resolvedEntry(to);
    // The checks use resolved paths; the failures name the caller's paths.
    if (!files::entryExists(source)) {
        result.outcome = failure(from, ENOENT);
        return result;
    }
    // EEXIST is the case the panel reports as a name already taken.
    if (files::entryExists(target)) {
        result.outcome = failure(to, EEXIST);
        return result;
    }
    // A folder that cannot be made is told as what it is, never as a clash.
    std::error_code made;
    fs::create_directories(files::toFsPath(QFileInfo(target).path()), made);
    if (made) {
        result.outcome = failure(QFileInfo(to).path(), made);
        return result;
    }
    // Asked after the checks, right before the first change; with no callback the move is never
    // refused.
    if (gameRunning && gameRunning()) {
        result.refusedWhileGameRuns = true;
        return result;
    }
    // Returns 0 on success or an errno; a rename on one volume is the whole move and needs no
    // journal.
    const int renamed =
        files::native::renameNoReplace(files::toFsPath(source), files::toFsPath(target));
    if (renamed == 0)
        return result;
    // Any error but EXDEV leaves the source untouched.
    if (renamed != EXDEV) {
        result.outcome = failure(from, renamed);
        return result;
    }

    // Another volume. The source must go whole once the copy is in place:
    // what could not be deleted there is found before anything is copied.
    if (const QString stays = firstUndeletable(source); !stays.isEmpty()) {
        result.outcome = failure(stays, std::make_error_code(std::errc::permission_denied));
        return result;
    }
    journal::Record record;
    record.operation = u"move"_s;
    record.gameRoot = gameRoot;
    record.title = title;
    // The copy goes under a hidden name and is committed onto the target only once whole; finish
    // then deletes the source.
    const QString part = files::hiddenBeside(target, u"part"_s);
    record.scratch = {part};
    record.commit = {{part, target}};
    record.finish = {{journal::FinishStep::Kind::Delete, source, QString()}};
    if (const files::Outcome begun = journal.begin(record); !begun.ok) {
        result.outcome = begun;
        return result;
    }
    if (const files::Outcome copied = files::copyEntry(source, part); !copied.ok) {
        // Nothing has been committed, so the target name is still free.
        journal.abandon(record);
        result.outcome = copied;
        return result;
    }
    // The copy may have taken minutes.
    if (gameRunning && gameRunning()) {
        journal.abandon(record);
        result.refusedWhileGameRuns = true;
        return result;
    }
    const journal::Result committed = journal.commit(record);
    if (!committed.ok) {
        result.outcome = committed.failure;
        result.notPutBack = committed.notPutBack;
        return result;
    }
    // The MOD is now in the target; a failed finish leaves files at the source, which
    // sourceLeftBehind reports.
    const journal::Result finished = journal.finish(record);
    if (!finished.ok) {
        result.outcome = finished.failure;
        result.outcome.sourceLeftBehind = true;
    }
    return result;
}

Result deleteForGood(journal::Journal& journal, const QString& gameRoot, const QString& title,
                     const QString& path, const GameRunning& gameRunning) {
    Result result;
    const QString entry = resolvedEntry(path);
    if (!files::entryExists(entry)) {
        result.outcome = failure(path, ENOENT);
        return result;
    }
    // Checked before any rename, so a read-only file refuses the whole delete rather than leaving
    // part of the MOD behind.
    if (const QString stays = firstUndeletable(entry); !stays.isEmpty()) {
        result.outcome = failure(stays, std::make_error_code(std::errc::permission_denied));
        return result;
    }
    if (gameRunning && gameRunning()) {
        result.refusedWhileGameRuns = true;
        return result;
    }
    journal::Record record;
    record.operation = u"delete"_s;
    record.gameRoot = gameRoot;
    record.title = title;
    // Commit moves the entry aside to a hidden name, out of the lists at once; finish removes the
    // hidden copy.
    const QString hidden = files::hiddenBeside(entry, u"delete"_s);
    record.commit = {{entry, hidden}};
    record.finish = {{journal::FinishStep::Kind::Delete, hidden, QString()}};
    if (const files::Outcome begun = journal.begin(record); !begun.ok) {
        result.outcome = begun;
        return result;
    }
    const journal::Result committed = journal.commit(record);
    if (!committed.ok) {
        result.outcome = committed.failure;
        // The failure names the MOD's own path rather than the hidden one.
        result.outcome.failedPath = QDir::toNativeSeparators(path);
        result.notPutBack = committed.notPutBack;
        return result;
    }
    const journal::Result finished = journal.finish(record);
    if (!finished.ok) {
        result.outcome = finished.failure;
        result.outcome.sourceLeftBehind = true; // gone from the list, not wholly from the disk
    }
    return result;
}

} // namespace modmoves
