// A restore of a small save: the entry's player and universe replace the live
// ones, and the live ones are kept in a new entry.
#include "scenario.h"

#include "backup/save_transactions.h"
#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "todays_game.h"

using namespace Qt::StringLiterals;

namespace {

// kEntry names the backup entry being restored, and kKept is the name restoreEntry is told to give
// the entry that keeps the replaced live saves; run only passes when the result reports that same
// name.
const QString kEntry = u"手动_2026-12-1_8_0_0_0"_s;
const QString kKept = u"还原前_2026-12-14_9_0_0_0"_s;

// The two sets share a.player and u1.world but with different bytes, and each has files the other
// lacks (a.shipworld and universe.dat only live, b.player and u2.world only backed up), so check
// can tell which whole set storage holds.
const QMap<QString, QByteArray> kLive = {
    {u"player/a.player"_s, "live character"},
    {u"player/a.shipworld"_s, "live ship"},
    {u"universe/u1.world"_s, "live world"},
    {u"universe/universe.dat"_s, "live universe"},
};
const QMap<QString, QByteArray> kBackedUp = {
    {u"player/a.player"_s, "backed-up character"},
    {u"player/b.player"_s, "backed-up second character"},
    {u"universe/u1.world"_s, "backed-up world"},
    {u"universe/u2.world"_s, "backed-up second world"},
};

// The map is taken by value, so removing the manifest touches only the copy; this lets the kept
// entry be compared with kLive, which has no manifest.
QMap<QString, QByteArray> withoutManifest(QMap<QString, QByteArray> files) {
    files.remove(game::kBackupManifestName);
    return files;
}

// Lays out a game file at its platform path, the live saves under game/storage and the entry under
// game/Backup/<kEntry>/.
void setup(const QString& folder) {
    crashpoints::lay(folder,
                     {{u"game/"_s + todaysgame::inPlatformFolder(todaysgame::kGame), "game"}});
    crashpoints::lay(folder, crashpoints::prefixed(u"game/storage/"_s, kLive));
    crashpoints::lay(folder, crashpoints::prefixed(u"game/Backup/"_s + kEntry + u'/', kBackedUp));
}

bool run(const QString& folder) {
    FakeDesktopServices services;
    services.setJournalFolder(folder + u"/journal"_s);
    const game::Installation game = game::Installation::read(folder + u"/game"_s);
    // The copy callback forwards each tree copy to services.CopyTree, passing an empty last
    // argument.
    const backup::SaveOperation result = backup::restoreEntry(
        services, services, services.journalFolder(), game, kEntry, kKept,
        [&services](const QString& from, const QString& to, const QString& linkFrom) {
            return services.CopyTree(from, to, linkFrom, {});
        });
    // Success needs both a finished operation and a kept entry named kKept.
    return result.done() && result.keptEntry == kKept;
}

QStringList check(const QString& folder) {
    QStringList faults;
    const QString game = folder + u"/game"_s;
    // check must accept the folder wherever a run stopped, so it looks for one of two whole
    // outcomes rather than the finished one.
    const auto all = crashpoints::snapshot(game);
    const auto live = crashpoints::under(all, u"storage/"_s);
    const auto entry = crashpoints::under(all, u"Backup/"_s + kEntry + u'/');
    const auto kept = withoutManifest(crashpoints::under(all, u"Backup/"_s + kKept + u'/'));
    // The restored entry must match kBackedUp in every outcome.
    if (entry != kBackedUp)
        faults << u"the restored entry changed"_s;
    // Old saves mean nothing was restored, so no kept entry may exist; restored saves need the
    // kept entry to hold exactly kLive; any mix is a fault that lists the files found.
    if (live == kLive) {
        if (!kept.isEmpty())
            faults << u"the saves are the old ones, yet a kept entry was made"_s;
    } else if (live == kBackedUp) {
        if (kept != kLive)
            faults << u"the saves were restored, but the replaced ones are not all kept"_s;
    } else {
        faults << u"the saves are neither the old ones nor the restored ones: "_s +
                      QStringList(live.keys()).join(u", "_s);
    }
    // Whatever crashpoints::leftovers reports for the folder, given the storage and Backup
    // folders, is added to the faults.
    faults << crashpoints::leftovers(folder, {game + u"/storage"_s, game + u"/Backup"_s});
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    return crashpoints::runScenario(argc, argv, {setup, run, check});
}
