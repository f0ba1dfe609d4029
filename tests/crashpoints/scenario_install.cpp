// An install of an archive of two MODs, one of which replaces a MOD in mods;
// the system has no trash for the game folder, so the replaced copy is kept
// in a before-install entry of the backups.
#include "scenario.h"

#include "archive_writer.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "modinstall/install_staging.h"
#include "modinstall/mod_install.h"
#include "todays_game.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The entry that keeps the replaced Lamps; it is passed to commit as keepEntry under the backup
// root.
const QString kKeptEntry = u"安装前_2026-12-14_9_0_0_0"_s;

// old-only.object exists only in the old version, so merging the new version over the old folder
// would leave it behind and fail the after-check.
const QMap<QString, QByteArray> kOldLamps = {
    {u"_metadata"_s, R"({"name": "lamps", "version": "1.0"})"},
    {u"objects/lamp.object"_s, "old lamp"},
    {u"objects/old-only.object"_s, "only in the old version"},
};
const QMap<QString, QByteArray> kNewLamps = {
    {u"_metadata"_s, R"({"name": "lamps", "version": "2.0"})"},
    {u"objects/lamp.object"_s, "new lamp"},
};
const QMap<QString, QByteArray> kHats = {
    {u"_metadata"_s, R"({"name": "hats"})"},
    {u"items/hat.head"_s, "hat"},
};
// A loose file in mods that the install must leave as it is.
const QMap<QString, QByteArray> kOtherMods = {{u"keep.pak"_s, "another MOD"}};

// The archive lies outside the game folder; main also derives XDG_DATA_HOME from this path.
QString archivePath(const QString& folder) {
    return folder + u"/downloads/lamps-and-hats.zip"_s;
}

void setup(const QString& folder) {
    crashpoints::lay(folder,
                     {{u"game/"_s + todaysgame::inPlatformFolder(todaysgame::kGame), "game"}});
    crashpoints::lay(folder, crashpoints::prefixed(u"game/mods/Lamps/"_s, kOldLamps));
    crashpoints::lay(folder, crashpoints::prefixed(u"game/mods/"_s, kOtherMods));
    QDir().mkpath(folder + u"/game/modsbak"_s);
    QDir().mkpath(folder + u"/downloads"_s);
    // Both MODs and a readme sit under one pack folder. The after-state holds only Lamps and Hats,
    // so the readme must not land in mods.
    QList<archivewriter::Entry> entries;
    for (auto file = kNewLamps.cbegin(); file != kNewLamps.cend(); ++file)
        entries << archivewriter::file(u"pack/Lamps/"_s + file.key(), file.value());
    for (auto file = kHats.cbegin(); file != kHats.cend(); ++file)
        entries << archivewriter::file(u"pack/Hats/"_s + file.key(), file.value());
    entries << archivewriter::file(u"pack/readme.txt"_s, "read me");
    QString error;
    // A failed archive write ends setup with code 2, the same code lay uses.
    if (!archivewriter::write(archivePath(folder), archivewriter::Format::Zip, entries, &error)) {
        std::fprintf(stderr, "cannot write the archive: %s\n", error.toUtf8().constData());
        std::exit(2);
    }
}

// As the MOD manager installs, with no question and no game running.
bool run(const QString& folder) {
    journal::Journal journal(folder + u"/journal"_s);
    const game::Installation game = game::Installation::read(folder + u"/game"_s);
    const modinstall::InstallPlan plan = modinstall::planInstall(archivePath(folder), game);
    // A plan that fails ends the run before anything is staged or journaled.
    if (!plan.ok())
        return false;
    // From here on, each return goes through endStaging, because the staging place has been
    // opened.
    modinstall::StagingPlace place = modinstall::beginStaging(journal, game.root(), plan.modsFolder,
                                                              u"安装「lamps-and-hats.zip」"_s);
    if (!place.failure.ok)
        return false;
    const modinstall::StageOutcome staged =
        modinstall::stage(modinstall::stagingPlan(plan, place), {});
    // endStaging runs on the failure path too, so the place opened above is ended even when
    // staging fails.
    if (!staged.ok) {
        modinstall::endStaging(journal, place);
        return false;
    }
    modinstall::CommitContext context;
    // The context holds the journal by pointer; the local journal outlives commit because both
    // live in this function.
    context.journal = &journal;
    context.gameRoot = game.root();
    context.keepEntry = game.backupRoot() + u'/' + kKeptEntry;
    const modinstall::CommitOutcome done = modinstall::commit(plan, staged.stagingFolder, context);
    // endStaging follows commit whatever the result; the returned value is commit's ok alone.
    modinstall::endStaging(journal, place);
    return done.ok;
}

QStringList check(const QString& folder) {
    QStringList faults;
    const QString game = folder + u"/game"_s;
    const auto all = crashpoints::snapshot(game);
    const auto mods = crashpoints::under(all, u"mods/"_s);
    // Only the kept copy of mods/Lamps is compared; other paths inside the entry are not examined.
    const auto kept = crashpoints::under(all, u"Backup/"_s + kKeptEntry + u"/mods/Lamps/"_s);
    auto before = crashpoints::prefixed(u"Lamps/"_s, kOldLamps);
    before.insert(kOtherMods);
    auto after = crashpoints::prefixed(u"Lamps/"_s, kNewLamps);
    after.insert(crashpoints::prefixed(u"Hats/"_s, kHats));
    after.insert(kOtherMods);
    // Whole outcomes are either nothing installed and nothing kept, or both MODs installed with
    // the old Lamps kept complete.
    if (mods == before) {
        if (!kept.isEmpty())
            faults << u"the MODs are the old ones, yet a copy was kept"_s;
    } else if (mods == after) {
        if (kept != kOldLamps)
            faults << u"installed, but the replaced Lamps is not kept whole: "_s +
                          QStringList(kept.keys()).join(u", "_s);
    } else {
        faults << u"the MOD folder is neither as before nor as after: "_s +
                      QStringList(mods.keys()).join(u", "_s);
    }
    // modsbak was created empty in setup, and the install must not put anything in it in any
    // outcome.
    if (!crashpoints::under(all, u"modsbak/"_s).isEmpty())
        faults << u"something appeared in modsbak"_s;
    // The game root is searched along with its three folders, so a hidden entry directly in the
    // game folder also counts.
    faults << crashpoints::leftovers(
        folder, {game, game + u"/mods"_s, game + u"/modsbak"_s, game + u"/Backup"_s});
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    // No trash for the game folder: its data folder would lie below a file.
    if (argc == 3) {
        const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        // Set in every mode before runScenario builds the application, from the same absolute
        // folder runScenario computes. archivePath names the zip file, so /data is a path below a
        // file.
        qputenv("XDG_DATA_HOME", QFile::encodeName(archivePath(folder) + u"/data"_s));
    }
    return crashpoints::runScenario(argc, argv, {setup, run, check});
}
