/*
 * Keeps JSON records of file operations made of several steps, so that an interrupted operation
 * can later be undone or completed. `begin` writes a record in the Prepare phase under a new,
 * time-ordered name. `commit` flushes the scratch entries, writes the Commit phase and runs the
 * renames in order, undoing them on failure, then writes the Finish phase. `finish` runs the
 * finish steps and removes the discard entries and the record; `abandon` removes the scratch and
 * the record. `recover` reads the left-over records newest first and picks rollback or
 * roll-forward from the phase and from how many renames are on disk. Every record change goes
 * through `write`, which replaces the file whole and flushes it and its folder.
 */
#include "journal/journal.h"

#include "journal/flush_entry.h"
#include "platform/files/file_operations.h"
#include "platform/files/paths.h"
#include "platform/files/rename_no_replace.h"
#include "platform/files/tree_operations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace journal {
namespace {

// Only files with this suffix count as records; `recover` with no game root deletes every other
// file in the folder.
const QString kRecordSuffix = u".journal"_s;
// Arguments in order: where the entry belonged, the reason text, and where it lies now.
const QString kNotPutBack = u"「%1」无法放回原处（%2），它现在位于：%3"_s;
// Each of these templates takes the record's title as %1; they are used only when the record
// carries no text of its own.
const QString kRolledBack = u"上次%1在完成前被中断，已撤销，没有任何改动。"_s;
const QString kRolledForward = u"上次%1在完成前被中断，已把它完成。"_s;
const QString kRolledForwardKept = u"上次%1在完成前被中断，已把它完成；被替换的内容保留在：%2"_s;
const QString kNotAllPutBack = u"上次%1在完成前被中断，以下内容未能放回原处："_s;
const QString kRecoveryFailed = u"上次%1在完成前被中断，未能自动恢复：%2（%3）。"_s;

// The path is cleaned first so that a trailing separator does not make the entry its own parent:
// "a/b/c/" cleans to "a/b/c", whose parent is "a/b".
QString parentOf(const QString& path) {
    return QDir::toNativeSeparators(
        QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(path))).path());
}

// Every name change is made lasting before the next step relies on it.
void flushParents(const QString& from, const QString& to) {
    // A rename within one folder needs only one flush.
    flushEntry(parentOf(from));
    if (parentOf(to) != parentOf(from))
        flushEntry(parentOf(to));
}

files::Outcome outcomeOf(const files::native::TreeOutcome& tree) {
    if (tree.ok())
        return {};
    // The failing path is shown with native separators, like the other outcomes the player reads.
    return {false, QDir::toNativeSeparators(files::fromFsPath(tree.failedAt)), tree.error};
}

files::Outcome renameStep(const Rename& step) {
    // `renameNoReplace` returns 0 on success and an errno-style value otherwise; that value
    // becomes a generic-category error blamed on `from`.
    const int error =
        files::native::renameNoReplace(files::toFsPath(step.from), files::toFsPath(step.to));
    if (error != 0)
        return {false, step.from, std::error_code(error, std::generic_category())};
    // Flushed only after a rename that succeeded.
    flushParents(step.from, step.to);
    return {};
}

// A rename is done when its source is gone and its target is there. The
// commit's renames run in order, so the last one that looks done tells how
// far the commit came, even where a later rename brought a new entry to an
// earlier one's source (an install puts the new MOD where the old one was).
qsizetype renamesDone(const QList<Rename>& renames) {
    // Scans from the end and returns a count, not an index. For three renames where only the first
    // two look done, it returns 2; with none done, 0.
    for (qsizetype i = renames.size(); i > 0; --i)
        if (!files::entryExists(renames[i - 1].from) && files::entryExists(renames[i - 1].to))
            return i;
    return 0;
}

void removeAll(const QStringList& entries) {
    // Entries already gone are skipped, and a failed delete is not reported.
    for (const QString& entry : entries)
        if (files::entryExists(entry))
            files::native::deleteTree(files::toFsPath(entry));
}

// Undoes the first `done` renames, last first; what cannot go back is named
// with where it lies.
QStringList undoRenames(const QList<Rename>& renames, qsizetype done) {
    QStringList notPutBack;
    for (qsizetype i = done; i > 0; --i) {
        const Rename& step = renames[i - 1];
        // Skipping these makes undoing idempotent, so a recovery cut off halfway can run again.
        if (files::entryExists(step.from) || !files::entryExists(step.to))
            continue; // never made, or already undone
        // The reverse rename goes through `renameStep`, so it also never overwrites and is flushed
        // like the forward one.
        const files::Outcome back = renameStep({step.to, step.from});
        if (!back.ok)
            notPutBack << kNotPutBack.arg(step.from, files::reasonText(back.error), step.to);
    }
    return notPutBack;
}

// Pairs with `kindFrom`: an unknown kind read back from a record becomes `Move`.
QString kindName(FinishStep::Kind kind) {
    switch (kind) {
    case FinishStep::Kind::Move:
        return u"move"_s;
    case FinishStep::Kind::Delete:
        return u"delete"_s;
    case FinishStep::Kind::Trash:
        return u"trash"_s;
    case FinishStep::Kind::MoveUnlessBare:
        return u"move-unless-bare"_s;
    }
    return u"move"_s;
}

FinishStep::Kind kindFrom(const QString& name) {
    if (name == u"delete"_s)
        return FinishStep::Kind::Delete;
    if (name == u"trash"_s)
        return FinishStep::Kind::Trash;
    if (name == u"move-unless-bare"_s)
        return FinishStep::Kind::MoveUnlessBare;
    return FinishStep::Kind::Move;
}

// Pairs with `phaseFrom`: unreadable phase text reads as `Prepare`, which recovery rolls back.
QString phaseName(Record::Phase phase) {
    switch (phase) {
    case Record::Phase::Prepare:
        return u"prepare"_s;
    case Record::Phase::Commit:
        return u"commit"_s;
    case Record::Phase::Finish:
        return u"finish"_s;
    case Record::Phase::RolledBack:
        return u"rolled-back"_s;
    }
    return u"prepare"_s;
}

Record::Phase phaseFrom(const QString& name) {
    if (name == u"commit"_s)
        return Record::Phase::Commit;
    if (name == u"finish"_s)
        return Record::Phase::Finish;
    if (name == u"rolled-back"_s)
        return Record::Phase::RolledBack;
    return Record::Phase::Prepare;
}

// `record.file` is not stored; `unfinished` sets it from the path the record was read from.
QByteArray serialised(const Record& record) {
    QJsonArray commit;
    for (const Rename& step : record.commit)
        commit.append(QJsonArray{step.from, step.to});
    QJsonArray finish;
    for (const FinishStep& step : record.finish)
        finish.append(QJsonObject{
            {u"kind"_s, kindName(step.kind)}, {u"from"_s, step.from}, {u"to"_s, step.to}});
    const QJsonObject object{
        {u"operation"_s, record.operation},
        {u"gameRoot"_s, record.gameRoot},
        {u"title"_s, record.title},
        {u"rolledBackText"_s, record.rolledBackText},
        {u"rolledForwardText"_s, record.rolledForwardText},
        {u"keptWhere"_s, record.keptWhere},
        {u"phase"_s, phaseName(record.phase)},
        {u"scratch"_s, QJsonArray::fromStringList(record.scratch)},
        {u"commit"_s, commit},
        {u"finish"_s, finish},
        {u"discard"_s, QJsonArray::fromStringList(record.discard)},
    };
    return QJsonDocument(object).toJson();
}

QStringList stringsOf(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings << item.toString();
    return strings;
}

// Only text that is not a JSON object is rejected. Missing keys become empty strings or lists, and
// a commit entry with fewer than two items yields empty paths.
std::optional<Record> parsed(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Record record;
    record.operation = object.value(u"operation"_s).toString();
    record.gameRoot = object.value(u"gameRoot"_s).toString();
    record.title = object.value(u"title"_s).toString();
    record.rolledBackText = object.value(u"rolledBackText"_s).toString();
    record.rolledForwardText = object.value(u"rolledForwardText"_s).toString();
    record.keptWhere = object.value(u"keptWhere"_s).toString();
    record.phase = phaseFrom(object.value(u"phase"_s).toString());
    record.scratch = stringsOf(object.value(u"scratch"_s));
    for (const QJsonValue& step : object.value(u"commit"_s).toArray()) {
        const QJsonArray pair = step.toArray();
        record.commit.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    for (const QJsonValue& step : object.value(u"finish"_s).toArray()) {
        const QJsonObject fields = step.toObject();
        record.finish.append({kindFrom(fields.value(u"kind"_s).toString()),
                              fields.value(u"from"_s).toString(),
                              fields.value(u"to"_s).toString()});
    }
    record.discard = stringsOf(object.value(u"discard"_s));
    return record;
}

// Replaces the record's file whole: the old one or the new one is there
// after any crash, never a part.
bool write(const Record& record) {
    // `QSaveFile` writes to a temporary file and renames it over the record on `commit`, which
    // fails if any write failed.
    QSaveFile file(record.file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(serialised(record));
    if (!file.commit())
        return false;
    // The file is flushed, then its folder, so that the content and the rename both survive a
    // power loss.
    flushEntry(record.file);
    flushEntry(parentOf(record.file));
    return true;
}

void removeRecord(const Record& record) {
    // The removal is flushed through the folder, so a deleted record does not come back after a
    // crash.
    QFile::remove(record.file);
    flushEntry(parentOf(record.file));
}

// Normalises separators and redundant parts, so "C:\\game\\" and "C:/game" compare equal; the
// comparison stays case-sensitive.
QString sameFolder(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

QString rolledBackText(const Record& record) {
    return record.rolledBackText.isEmpty() ? kRolledBack.arg(record.title) : record.rolledBackText;
}

QString rolledForwardText(const Record& record) {
    if (!record.rolledForwardText.isEmpty())
        return record.rolledForwardText;
    if (record.keptWhere.isEmpty())
        return kRolledForward.arg(record.title);
    return kRolledForwardKept.arg(record.title, record.keptWhere);
}

// The first line gives the title, the reason and the failing path; each entry not put back follows
// on its own line.
QString failedText(const Record& record, const files::Outcome& failure,
                   const QStringList& notPutBack) {
    QStringList lines{
        kRecoveryFailed.arg(record.title, files::reasonText(failure.error), failure.failedPath)};
    lines << notPutBack;
    return lines.join(u'\n');
}

} // namespace

// The folder is not created here; `begin` makes it.
Journal::Journal(QString folder)
    : m_folder(std::move(folder)) {}

files::Outcome Journal::begin(Record& record) {
    record.phase = Record::Phase::Prepare;
    // Any failure to create the folder is reported as permission denied.
    if (!QDir().mkpath(m_folder))
        return {false, m_folder, std::make_error_code(std::errc::permission_denied)};
    // Named by the moment, to the nanosecond, so that records sort in the
    // order they were begun even when one is begun inside another.
    static qint64 last = 0;
    // The `static last` is shared by every `Journal` in the process. Taking `max(last + 1, now)`
    // keeps names strictly increasing even when the clock repeats or goes back.
    const qint64 now =
        std::max(last + 1, qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count()));
    last = now;
    // The 20-digit zero padding makes the name order used by `unfinished` match numeric order:
    // 1500 becomes "00000000000000001500-", then 8 random hex digits, then ".journal".
    const QString name = u"%1-%2"_s.arg(now, 20, 10, QLatin1Char('0'))
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
                         kRecordSuffix;
    record.file = QDir(m_folder).filePath(name);
    if (!write(record))
        return {false, QDir::toNativeSeparators(record.file),
                std::make_error_code(std::errc::io_error)};
    return {};
}

Result Journal::commit(Record& record) {
    // Scratch entries that were never made are skipped.
    for (const QString& entry : record.scratch)
        if (files::entryExists(entry))
            flushWritten(entry);
    record.phase = Record::Phase::Commit;
    // The phase was set to `Commit` above, so the abandon after a failed write tries to mark the
    // record rolled back. No rename has run yet, so nothing needs undoing.
    if (!write(record)) {
        abandon(record);
        return {false,
                {false, QDir::toNativeSeparators(record.file),
                 std::make_error_code(std::errc::io_error)},
                {}};
    }
    for (qsizetype i = 0; i < record.commit.size(); ++i) {
        const Rename& step = record.commit[i];
        // A rename that already looks done is not retried, so running the commit again does not
        // fail on it.
        if (!files::entryExists(step.from) && files::entryExists(step.to))
            continue;
        const files::Outcome renamed = renameStep(step);
        if (renamed.ok)
            continue;
        // Undoes only the `i` renames before the failing one: a failure at `i` = 2 undoes renames
        // 1, then 0. If anything stays out of place, the record stays in `Commit` for `recover`.
        Result result{false, renamed, undoRenames(record.commit, i)};
        if (result.notPutBack.isEmpty())
            abandon(record);
        return result;
    }
    record.phase = Record::Phase::Finish;
    write(record); // without it, the next start finds every rename done and finishes
    return {};
}

Result Journal::finish(Record& record) {
    Result result;
    for (const FinishStep& step : record.finish) {
        // A missing source is skipped, which lets a repeated `finish` resume after a crash.
        if (!files::entryExists(step.from))
            continue; // done, or nothing to do
        const bool bare = step.kind == FinishStep::Kind::MoveUnlessBare &&
                          QDir(step.from).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
        // A failed delete is noted, and the loop goes on with the next step.
        if (step.kind == FinishStep::Kind::Delete || bare) {
            const files::native::TreeOutcome deleted =
                files::native::deleteTree(files::toFsPath(step.from));
            if (!deleted.ok() && result.ok)
                result = {false, outcomeOf(deleted), {}};
            continue;
        }
        // When the trash refuses the entry, the step falls through to a move to `to`.
        if (step.kind == FinishStep::Kind::Trash && files::moveToTrash(step.from))
            continue;
        if (files::entryExists(step.to)) {
            // A move between volumes cut off while it removed its source: the
            // copy was renamed into place whole.
            files::native::deleteTree(files::toFsPath(step.from));
            continue;
        }
        // A failure to create the folder is not checked here; `moveEntry` reports it.
        QDir().mkpath(parentOf(step.to));
        const files::native::TreeOutcome moved =
            files::native::moveEntry(files::toFsPath(step.from), files::toFsPath(step.to));
        if (!moved.ok()) {
            if (!moved.sourceLeftBehind) {
                // The entry stays where the commit set it aside; the record
                // stays too, so the next start tries again.
                return {false, outcomeOf(moved), {}};
            }
            // Only the first failure is kept; later ones do not overwrite it.
            if (result.ok)
                result = {false, outcomeOf(moved), {}};
        }
        flushParents(step.from, step.to);
    }
    // Reached unless a move returned early above; the discard entries and the record then go,
    // whether or not a step failed.
    removeAll(record.discard);
    removeRecord(record);
    return result;
}

void Journal::abandon(Record& record) {
    // After this, recovery following a crash in the scratch removal abandons the record directly,
    // instead of counting renames on a disk that no longer reflects the commit.
    if (record.phase == Record::Phase::Commit) {
        record.phase = Record::Phase::RolledBack;
        write(record);
    }
    removeAll(record.scratch);
    removeRecord(record);
}

QList<Record> Journal::unfinished() const {
    QList<Record> records;
    const QDir folder(m_folder);
    for (const QString& name :
         folder.entryList({u"*"_s + kRecordSuffix}, QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(folder.filePath(name));
        // A record that cannot be opened is skipped and left in place.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::optional<Record> record = parsed(file.readAll());
        if (!record) {
            // A record is replaced whole, so one that cannot be read was never
            // begun: its operation changed nothing.
            file.close();
            QFile::remove(folder.filePath(name));
            continue;
        }
        record->file = folder.filePath(name);
        records << *record;
    }
    return records;
}

QStringList Journal::recover(const QString& gameRoot) {
    QStringList told;
    if (gameRoot.isEmpty()) {
        // A record being replaced when the program ended leaves its new
        // version half written under a name of its own: the old one stands.
        QDir folder(m_folder);
        // Runs only for a full start-up recovery, because a recovery for one game folder may run
        // while another operation's write is in progress.
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            if (!name.endsWith(kRecordSuffix))
                folder.remove(name);
    }
    // Newest first: an operation begun inside another (the install's switch
    // inside its unpacking) is finished before the one around it.
    QList<Record> records = unfinished();
    // `unfinished` returns oldest first, so reversing the list gives newest first.
    std::reverse(records.begin(), records.end());
    for (Record record : records) {
        // Records of other game folders are left untouched for their own recovery.
        if (!gameRoot.isEmpty() && sameFolder(record.gameRoot) != sameFolder(gameRoot))
            continue;
        if (record.phase == Record::Phase::Commit) {
            // With three renames: if `done` is 3, the commit is complete and rolls forward; if
            // `done` is 1, only the first rename is undone.
            const qsizetype done = renamesDone(record.commit);
            if (done < record.commit.size()) {
                const QStringList notPutBack = undoRenames(record.commit, done);
                // The record stays in `Commit`, so the next start tries these entries again.
                if (!notPutBack.isEmpty()) {
                    told
                        << (QStringList{kNotAllPutBack.arg(record.title)} + notPutBack).join(u'\n');
                    continue;
                }
                abandon(record);
                told << rolledBackText(record);
                continue;
            }
            // Writing `Finish` before finishing means a crash during the finish resumes it, rather
            // than recounting renames.
            record.phase = Record::Phase::Finish;
            write(record);
        }
        // Neither phase has a completed commit, so the only way out is back.
        if (record.phase == Record::Phase::Prepare || record.phase == Record::Phase::RolledBack) {
            abandon(record);
            told << rolledBackText(record);
            continue;
        }
        // On failure the record, if `finish` kept it, stays for the next start.
        const Result finished = finish(record);
        told << (finished.ok ? rolledForwardText(record)
                             : failedText(record, finished.failure, finished.notPutBack));
    }
    return told;
}

} // namespace journal
