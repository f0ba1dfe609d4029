// The backup before a launch, keeping three automatic entries: the saves
// copied into a hidden staging folder (an unchanged file a hard link to the
// newest automatic entry), and in the same operation the oldest automatic
// entry renamed to a hidden name and deleted. An entry only named like an
// automatic one stays.
#include "scenario.h"

#include "backup/backup_entries.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "todays_game.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Three automatic entries, ordered the same by name and by manifest time. With kKeep at three,
// adding kEntry pushes kOldest out.
const QString kOldest = u"自动_2026-12-10_8_0_0_0"_s;
const QString kMiddle = u"自动_2026-12-11_8_0_0_0"_s;
const QString kNewest = u"自动_2026-12-12_8_0_0_0"_s;
const QString kNamedLikeOne = u"自动_2020-1-1_0_0_0_0"_s; // no manifest: the player's
// The entry the run makes; kNow is passed as the time of that backup.
const QString kEntry = u"自动_2026-12-14_9_0_0_0"_s;
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));
constexpr int kKeep = 3;

// The ship's content "ship" matches every earlier entry, so with matching size and time it can be
// linked from the newest entry.
const QMap<QString, QByteArray> kLive = {
    {u"player/a.player"_s, "live character"},
    {u"player/a.shipworld"_s, "ship"},
    {u"universe/u1.world"_s, "live world"},
};
// Each earlier entry: the ship as it is today, the rest older.
QMap<QString, QByteArray> earlier(const QString& name) {
    // The entry name is built into the content, so entries differ from each other and from kLive
    // in every file except the ship.
    return {{u"player/a.player"_s, "character of " + name.toUtf8()},
            {u"player/a.shipworld"_s, "ship"},
            {u"universe/u1.world"_s, "world of " + name.toUtf8()}};
}

QMap<QString, QByteArray> withoutManifest(QMap<QString, QByteArray> files) {
    // setup gives entries a manifest that earlier() lacks, so the manifest is dropped before
    // comparing.
    files.remove(game::kBackupManifestName);
    return files;
}

void setup(const QString& folder) {
    const QString game = folder + u"/game"_s;
    crashpoints::lay(folder,
                     {{u"game/"_s + todaysgame::inPlatformFolder(todaysgame::kGame), "game"}});
    crashpoints::lay(game, crashpoints::prefixed(u"storage/"_s, kLive));
    // day rises with each entry, so the manifest times follow the name order: kOldest earliest,
    // kNewest latest.
    int day = 10;
    for (const QString& name : {kOldest, kMiddle, kNewest}) {
        crashpoints::lay(game, crashpoints::prefixed(u"Backup/"_s + name + u'/', earlier(name)));
        // Only these three get a manifest marked Automatic; kNamedLikeOne is laid without one.
        game::writeBackupManifest(game + u"/Backup/"_s + name,
                                  {game::BackupKind::Automatic,
                                   {u"player"_s, u"universe"_s},
                                   {},
                                   QDateTime(QDate(2026, 12, day++), QTime(8, 0))});
    }
    crashpoints::lay(
        game, crashpoints::prefixed(u"Backup/"_s + kNamedLikeOne + u'/', earlier(kNamedLikeOne)));
    // The ship unchanged since the newest entry: the same size and time.
    for (const QString& ship : {game + u"/storage/player/a.shipworld"_s,
                                game + u"/Backup/"_s + kNewest + u"/player/a.shipworld"_s}) {
        QFile file(ship);
        // ReadWrite allows setFileTime on the open file without truncating its content.
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime(QDate(2026, 12, 12), QTime(8, 0)),
                             QFileDevice::FileModificationTime);
    }
}

bool run(const QString& folder) {
    FakeDesktopServices services;
    journal::Journal journal(folder + u"/journal"_s);
    const game::Installation game = game::Installation::read(folder + u"/game"_s);
    const backup::EntryOutcome result = backup::automaticBackup(
        journal, game, kEntry, kKeep, kNow,
        [&services](const QString& from, const QString& to, const QString& linkFrom) {
            // The extra true argument sets this call apart from the manual backup's CopyTree call;
            // linkFrom carries the entry an unchanged file can be hard-linked from.
            return services.CopyTree(from, to, linkFrom, {}, true);
        });
    // Pruning counts toward success: a backup that was made while the oldest entry stayed gives a
    // failed run.
    return result.done() && result.pruneFailure.ok;
}

QStringList check(const QString& folder) {
    QStringList faults;
    const QString game = folder + u"/game"_s;
    const auto all = crashpoints::snapshot(game);
    if (crashpoints::under(all, u"storage/"_s) != kLive)
        faults << u"the saves changed"_s;
    // These entries must stay identical in both outcomes; linking the new entry's ship must not
    // alter the newest entry's copy.
    for (const QString& name : {kMiddle, kNewest, kNamedLikeOne})
        if (withoutManifest(crashpoints::under(all, u"Backup/"_s + name + u'/')) != earlier(name))
            faults << u"an entry that stays changed: "_s + name;
    // kNamedLikeOne sorts first by name, so it leads both lists.
    const QStringList before{kNamedLikeOne, kOldest, kMiddle, kNewest};
    const QStringList after{kNamedLikeOne, kMiddle, kNewest, kEntry};
    const QStringList entries =
        QDir(game + u"/Backup"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // If the oldest entry is still listed, it must be whole, because the run was stopped before it
    // was renamed away.
    if (entries == before) {
        if (withoutManifest(crashpoints::under(all, u"Backup/"_s + kOldest + u'/')) !=
            earlier(kOldest))
            faults << u"the oldest entry is there, but not whole"_s;
    } else if (entries == after) {
        const auto manifest = game::readBackupManifest(game + u"/Backup/"_s + kEntry);
        if (!manifest || manifest->kind != game::BackupKind::Automatic)
            faults << u"the new entry has no manifest of an automatic backup"_s;
        if (withoutManifest(crashpoints::under(all, u"Backup/"_s + kEntry + u'/')) != kLive)
            faults << u"the new entry is not a whole copy of the saves"_s;
    } else {
        faults << u"the backup list is neither the one before nor the one after: "_s +
                      entries.join(u", "_s);
    }
    // A hidden staging folder, or the hidden name the oldest entry is renamed to, left directly in
    // Backup counts as a fault.
    faults << crashpoints::leftovers(folder, {game + u"/storage"_s, game + u"/Backup"_s});
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    return crashpoints::runScenario(argc, argv, {setup, run, check});
}
