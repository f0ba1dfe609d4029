// A manual backup of a small save: player and universe copied into a hidden
// staging folder with the manifest, renamed into the backup list when whole.
#include "scenario.h"

#include "backup/backup_entries.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "todays_game.h"

using namespace Qt::StringLiterals;

namespace {

// The entry the run makes; check accepts either a folder of exactly this name under Backup or none
// at all.
const QString kEntry = u"更新前_2026-12-14_9_0_0_0"_s;
// An existing manual entry laid in setup; in every outcome it must stay untouched.
const QString kEarlier = u"手动_2026-12-1_8_0_0_0"_s;

// The saves under game/storage; a finished entry must hold exactly these paths and contents, plus
// its manifest.
const QMap<QString, QByteArray> kLive = {
    {u"player/a.player"_s, "live character"},
    {u"player/a.shipworld"_s, "live ship"},
    {u"universe/u1.world"_s, "live world"},
    {u"universe/universe.dat"_s, "live universe"},
};
const QMap<QString, QByteArray> kEarlierEntry = {
    {u"player/a.player"_s, "earlier character"},
};

void setup(const QString& folder) {
    crashpoints::lay(folder,
                     {{u"game/"_s + todaysgame::inPlatformFolder(todaysgame::kGame), "game"}});
    crashpoints::lay(folder, crashpoints::prefixed(u"game/storage/"_s, kLive));
    crashpoints::lay(folder,
                     crashpoints::prefixed(u"game/Backup/"_s + kEarlier + u'/', kEarlierEntry));
}

bool run(const QString& folder) {
    FakeDesktopServices services;
    journal::Journal journal(folder + u"/journal"_s);
    const game::Installation game = game::Installation::read(folder + u"/game"_s);
    // saveParts(game) chooses what to copy; check expects the manifest to list player and
    // universe, the two top folders of kLive.
    const backup::EntryOutcome result = backup::makeEntry(
        journal, game, kEntry, backup::saveParts(game), game::BackupKind::Manual,
        QDateTime::currentDateTime(),
        [&services](const QString& from, const QString& to, const QString& linkFrom) {
            return services.CopyTree(from, to, linkFrom, {});
        });
    return result.done();
}

QStringList check(const QString& folder) {
    QStringList faults;
    const QString game = folder + u"/game"_s;
    const auto all = crashpoints::snapshot(game);
    // In every outcome, the live saves must be byte for byte what setup laid.
    if (crashpoints::under(all, u"storage/"_s) != kLive)
        faults << u"the saves changed"_s;
    if (crashpoints::under(all, u"Backup/"_s + kEarlier + u'/') != kEarlierEntry)
        faults << u"the earlier entry changed"_s;
    auto made = crashpoints::under(all, u"Backup/"_s + kEntry + u'/');
    // An empty result is acceptable: it means the cut came before the staging folder was renamed
    // into Backup.
    if (!made.isEmpty()) {
        // Made: whole, with the manifest of a manual backup.
        const auto manifest = game::readBackupManifest(game + u"/Backup/"_s + kEntry);
        if (!manifest || manifest->kind != game::BackupKind::Manual ||
            manifest->parts != QStringList{u"player"_s, u"universe"_s})
            faults << u"the new entry has no manifest of a manual backup"_s;
        // The manifest is taken out first, so the rest must equal kLive exactly, with no file
        // missing and none extra.
        made.remove(game::kBackupManifestName);
        if (made != kLive)
            faults << u"the new entry is not a whole copy of the saves: "_s +
                          QStringList(made.keys()).join(u", "_s);
    }
    const QStringList entries =
        QDir(game + u"/Backup"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Only two lists pass: the earlier entry alone, or the earlier entry together with the new
    // one. Any other folder, or a missing earlier entry, is a fault.
    if (entries != QStringList{kEarlier} && entries != QStringList{kEarlier, kEntry})
        faults << u"the backup list is neither the one before nor the one after: "_s +
                      entries.join(u", "_s);
    // A hidden name left directly in storage or Backup, such as the staging folder, is a fault, as
    // is any unfinished journal record.
    faults << crashpoints::leftovers(folder, {game + u"/storage"_s, game + u"/Backup"_s});
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    return crashpoints::runScenario(argc, argv, {setup, run, check});
}
