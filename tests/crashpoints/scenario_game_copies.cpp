// One of the game's own copies brought back: a character's .bak copies over
// its live .player and .shipworld; the live files are kept in a new entry of
// single files, the game's copies stay where they are.
#include "scenario.h"

#include "backup/save_transactions.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "todays_game.h"

using namespace Qt::StringLiterals;

namespace {

// Name of the entry that keeps the replaced live files; run also requires restoreFiles to report
// this exact name.
const QString kKept = u"还原前_2026-12-14_9_0_0_0"_s;

const QMap<QString, QByteArray> kLive = {
    {u"player/aria.player"_s, "live character"},
    {u"player/aria.shipworld"_s, "live ship"},
    {u"player/bo.player"_s, "another character"},
};
// The game's own .bak1 copies; the expected states keep them, so a restore that moved them away
// fails the check.
const QMap<QString, QByteArray> kGameCopies = {
    {u"player/aria.player.bak1"_s, "the game's copy of the character"},
    {u"player/aria.shipworld.bak1"_s, "the game's copy of the ship"},
};

void setup(const QString& folder) {
    crashpoints::lay(folder,
                     {{u"game/"_s + todaysgame::inPlatformFolder(todaysgame::kGame), "game"}});
    crashpoints::lay(folder, crashpoints::prefixed(u"game/storage/"_s, kLive));
    crashpoints::lay(folder, crashpoints::prefixed(u"game/storage/"_s, kGameCopies));
}

bool run(const QString& folder) {
    FakeDesktopServices services;
    // The journal folder given to the services is read back as restoreFiles' third argument, so
    // both use one path.
    services.setJournalFolder(folder + u"/journal"_s);
    const game::Installation game = game::Installation::read(folder + u"/game"_s);
    const QString player = folder + u"/game/storage/player/"_s;
    const backup::SaveOperation result = backup::restoreFiles(
        services, services, services.journalFolder(), game,
        {{player + u"aria.player.bak1"_s, player + u"aria.player"_s, u"player"_s},
         {player + u"aria.shipworld.bak1"_s, player + u"aria.shipworld"_s, u"player"_s}},
        kKept);
    return result.done() && result.keptEntry == kKept;
}

QStringList check(const QString& folder) {
    QStringList faults;
    const QString game = folder + u"/game"_s;
    const auto all = crashpoints::snapshot(game);
    const auto live = crashpoints::under(all, u"storage/"_s);
    auto kept = crashpoints::under(all, u"Backup/"_s + kKept + u'/');
    // The manifest and the single-files note are bookkeeping; removing them leaves only the kept
    // save files to compare.
    kept.remove(game::kBackupManifestName);
    kept.remove(game::kSingleFilesNote);
    QMap<QString, QByteArray> before = kLive;
    before.insert(kGameCopies);
    // after starts from before, so the .bak1 copies stay in place. Only the two live aria files
    // take the copies' contents, and bo.player is unchanged.
    QMap<QString, QByteArray> after = before;
    after[u"player/aria.player"_s] = kGameCopies.value(u"player/aria.player.bak1"_s);
    after[u"player/aria.shipworld"_s] = kGameCopies.value(u"player/aria.shipworld.bak1"_s);
    // What the kept entry must hold after a restore: the old contents of the two replaced files,
    // at their own paths.
    const QMap<QString, QByteArray> replaced = {
        {u"player/aria.player"_s, "live character"},
        {u"player/aria.shipworld"_s, "live ship"},
    };
    // Only two outcomes are whole: nothing changed and no entry was kept, or the restore is
    // complete and both replaced files are kept.
    if (live == before) {
        if (!kept.isEmpty())
            faults << u"the files are the old ones, yet a kept entry was made"_s;
    } else if (live == after) {
        if (kept != replaced)
            faults << u"the copies were brought back, but the replaced files are not all kept"_s;
    } else {
        faults << u"the saves are neither the old ones nor the restored ones: "_s +
                      QStringList(live.keys()).join(u", "_s);
    }
    // storage/player is searched because both restored targets live there.
    faults << crashpoints::leftovers(folder, {game + u"/storage/player"_s, game + u"/Backup"_s});
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    return crashpoints::runScenario(argc, argv, {setup, run, check});
}
