// Installing a downloaded MOD: a 100 MB zip of 5,000 files, read, checked,
// unpacked beside the MOD folder and renamed into place as the MOD manager
// does it, against bsdtar -xf of the same archive into an empty folder.

#include "archive_writer.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "modinstall/mod_install.h"
#include "platform/files/paths.h"
#include "process_launch.h"
#include "ratio_reporter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

namespace {

// Counts every archive entry: the readme and the _metadata plus the kFiles - 2 files written in
// the loop.
constexpr int kFiles = 5000;

// A MOD of 5,000 files in a wrapper with a readme, as download pages offer
// them. Most of a MOD's bytes are pictures, which do not compress; its JSON
// files do. Written once, from a fixed seed.
struct DownloadedArchive {
    QTemporaryDir root;
    QString archive;
    QString game;
    // Sums only the loop's files, not the readme or the _metadata, and is reported as the bytes
    // each iteration handles.
    qint64 unpackedBytes = 0;
    DownloadedArchive()
        : archive(root.filePath(u"download.zip"_s))
        , game(root.filePath(u"game"_s)) {
        // A fixed seed gives the same picture sizes and bytes, and so the same archive, on every
        // run.
        std::mt19937 random(20140402);
        QList<archivewriter::Entry> entries{
            archivewriter::file(u"BigMod-1.0/readme.txt"_s, "Put BigMod into mods.\n"),
            archivewriter::file(u"BigMod-1.0/BigMod/_metadata"_s,
                                R"({"name": "BigMod", "version": "1.0"})")};
        // i / 100 spreads the files over set0 to set49. Every fifth file is a JSON line repeated
        // 64 times, which compresses well. The rest are 24 to 26 KB of random bytes, so about
        // 3,998 pictures of roughly 25 KB make up the bulk of the 100 MB.
        for (int i = 0; i < kFiles - 2; ++i) {
            const QString folder = u"BigMod-1.0/BigMod/objects/set%1/"_s.arg(i / 100);
            if (i % 5 == 0) {
                QByteArray json = R"({"objectName": "thing", "rarity": "common", "price": )" +
                                  QByteArray::number(i) + "}\n";
                entries << archivewriter::file(folder + u"thing%1.object"_s.arg(i),
                                               json.repeated(64));
            } else {
                QByteArray picture(24 * 1024 + int(random() % 2048), Qt::Uninitialized);
                for (char& byte : picture)
                    byte = char(random());
                entries << archivewriter::file(folder + u"thing%1.png"_s.arg(i), picture);
            }
            unpackedBytes += entries.last().content.size();
        }
        QString error;
        // No benchmark here can run without the archive, so failing to write it ends the program.
        if (!archivewriter::write(archive, archivewriter::Format::Zip, entries, &error))
            qFatal("the archive could not be written: %s", qPrintable(error));
        // Releases the in-memory contents of all entries once they are in the zip.
        entries.clear();
        const auto write = [this](const QString& relative, const QByteArray& content) {
            fs::create_directories(files::toFsPath(game + u'/' + relative).parent_path());
            QFile file(game + u'/' + relative);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        };
        // A minimal Linux game folder: a file under linux, an sbinit.config whose asset
        // directories include ../mods/, and an empty mods folder that the install writes into.
        write(u"linux/starbound"_s, "game");
        write(
            u"linux/sbinit.config"_s,
            R"({"assetDirectories": ["../assets/", "../mods/"], "storageDirectory": "../storage/"})");
        fs::create_directories(files::toFsPath(game + u"/mods"_s));
    }
};

// Built on first use and shared by both benchmarks, so the archive is written once per process.
DownloadedArchive& downloadedArchive() {
    static DownloadedArchive archive;
    return archive;
}

void install(benchmark::State& state) {
    DownloadedArchive& download = downloadedArchive();
    const fs::path installed = files::toFsPath(download.game + u"/mods/BigMod"_s);
    // Reading the installation stays out of the timed loop, so only planning, staging and
    // committing are measured.
    const game::Installation game = game::Installation::read(download.game, game::Platform::Linux);
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the MOD left by the previous iteration, untimed, so each commit installs into a
        // mods folder without BigMod.
        fs::remove_all(installed);
        state.ResumeTiming();
        const modinstall::InstallPlan plan = modinstall::planInstall(download.archive, game);
        const modinstall::StageOutcome staged = modinstall::stage(plan, {});
        if (!staged.ok) {
            state.SkipWithError("the install failed");
            break;
        }
        journal::Journal journal(download.root.filePath(u"journal"_s));
        const modinstall::CommitOutcome done =
            modinstall::commit(plan, staged.stagingFolder,
                               modinstall::CommitContext{&journal, download.game, QString(), {}});
        // The archive holds one MOD, BigMod, inside the BigMod-1.0 wrapper, so a plan with any
        // other number of MODs also counts as a failure. break leaves the loop right after the
        // skip.
        if (!done.ok || plan.mods.size() != 1) {
            state.SkipWithError("the install failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * download.unpackedBytes);
    state.SetLabel(std::to_string(kFiles) + " files, " +
                   std::to_string(QFileInfo(download.archive).size()) + " bytes packed, " +
                   std::to_string(download.unpackedBytes) + " unpacked");
    fs::remove_all(installed);
}

void installReference(benchmark::State& state) {
    DownloadedArchive& download = downloadedArchive();
    const fs::path target = files::toFsPath(download.root.filePath(u"bsdtar"_s));
    for (auto _ : state) {
        state.PauseTiming();
        // bsdtar gets a freshly created, empty target each iteration, with the removal and
        // creation kept out of the timing.
        fs::remove_all(target);
        fs::create_directory(target);
        state.ResumeTiming();
        launch::Options extract;
        extract.arguments = {"-xf", files::toFsPath(download.archive).string(), "-C",
                             target.string()};
        if (launch::run("/usr/bin/bsdtar", extract) != 0)
            state.SkipWithError("bsdtar failed");
    }
    state.SetBytesProcessed(state.iterations() * download.unpackedBytes);
    fs::remove_all(target);
}

// These names must match the ones registered below, which pair the two results into one ratio.
BENCHMARK(install)->Name("MOD install/100 MB zip of 5000 files")->Unit(benchmark::kMillisecond);
BENCHMARK(installReference)
    ->Name("MOD install/100 MB zip of 5000 files/bsdtar -xf")
    ->Unit(benchmark::kMillisecond);

const bool registered = registerComparison({"MOD install of a 100 MB zip of 5,000 files",
                                            "MOD install/100 MB zip of 5000 files",
                                            "MOD install/100 MB zip of 5000 files/bsdtar -xf",
                                            {}});

} // namespace
