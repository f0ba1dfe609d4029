// The folder work of the panels on real folders: the MOD lists of a folder
// with 5,000 MODs against a plain directory listing, and the backup copy of a
// save folder against cp -a of the same tree.

#include "modmanager/mod_lists.h"
#include "platform/files/file_operations.h"
#include "platform/files/paths.h"
#include "process_launch.h"
#include "ratio_reporter.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, std::size_t bytes) {
    static const std::string block(64 * 1024, 'x');
    std::ofstream out(path, std::ios::binary);
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t part = std::min(left, block.size());
        out.write(block.data(), std::streamsize(part));
        left -= part;
    }
}

// 2,500 MOD folders and 2,500 packed MODs, with hidden entries and other
// files that the lists leave out.
struct ModsFolder {
    QTemporaryDir root;
    fs::path mods;
    ModsFolder()
        : mods(files::toFsPath(root.filePath(QStringLiteral("mods")))) {
        fs::create_directory(mods);
        for (int i = 0; i < 2500; ++i) {
            fs::create_directory(mods / ("Starfarer Workshop " + std::to_string(i)));
            writeFile(mods / ("Packed Workshop " + std::to_string(i) + ".modpak"), 0);
        }
        for (int i = 0; i < 20; ++i) {
            fs::create_directory(mods / (".hidden " + std::to_string(i)));
            writeFile(mods / ("notes " + std::to_string(i) + ".txt"), 0);
        }
    }
};

const ModsFolder& modsFolder() {
    static const ModsFolder folder;
    return folder;
}

// What the MOD manager does for each of its two lists.
QStringList ourModList(const QString& folder) {
    const files::FolderListing listing = files::listFolder(folder);
    return modlists::modEntries(listing.subfolders, listing.files);
}

// The same entries from one pass of std::filesystem, in the order the
// directory gives them (the panel's listing sorts them as Windows does).
std::vector<std::string> plainModList(const fs::path& folder) {
    std::vector<std::string> folders, packed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.')
            continue;
        if (entry.is_directory())
            folders.push_back(name);
        else if (name.size() > 7 && name.compare(name.size() - 7, 7, ".modpak") == 0)
            packed.push_back(name);
    }
    folders.insert(folders.end(), packed.begin(), packed.end());
    return folders;
}

void modLists(benchmark::State& state) {
    const QString folder = files::fromFsPath(modsFolder().mods);
    if (std::size_t(ourModList(folder).size()) != plainModList(modsFolder().mods).size())
        state.SkipWithError("the two listings differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(ourModList(folder));
}
void modListsReference(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(plainModList(modsFolder().mods));
}
BENCHMARK(modLists)->Name("MOD lists/5000 MODs")->Unit(benchmark::kMillisecond);
BENCHMARK(modListsReference)
    ->Name("MOD lists/5000 MODs/directory_iterator")
    ->Unit(benchmark::kMillisecond);

// A game folder's save data: characters and ships in player, worlds of many
// sizes in universe. Sizes are drawn from a fixed seed, so every run copies
// the same tree.
struct SaveFolder {
    QTemporaryDir root;
    fs::path source;
    fs::path target;
    std::uintmax_t bytes = 0;
    SaveFolder()
        : source(files::toFsPath(root.filePath(QStringLiteral("game"))))
        , target(files::toFsPath(root.filePath(QStringLiteral("Backup")))) {
        std::mt19937 random(20140402);
        const auto add = [&](const fs::path& path, std::size_t bytes) {
            writeFile(path, bytes);
            this->bytes += bytes;
        };
        fs::create_directories(source / "player");
        for (int i = 0; i < 20; ++i) {
            const std::string name = "character" + std::to_string(i);
            add(source / "player" / (name + ".player"), 16 * 1024 + random() % (256 * 1024));
            add(source / "player" / (name + ".shipworld"), 256 * 1024 + random() % (1 << 20));
            add(source / "player" / (name + ".metadata"), 512 + random() % 4096);
        }
        for (int folder = 0; folder < 4; ++folder) {
            const fs::path worlds = source / "universe" / ("sector" + std::to_string(folder));
            fs::create_directories(worlds);
            for (int i = 0; i < 300; ++i)
                add(worlds / ("world" + std::to_string(i) + ".world"),
                    1024 + random() % (256 * 1024));
        }
        for (int i = 0; i < 6; ++i)
            add(source / "universe" / ("planet" + std::to_string(i) + ".world"), 8 << 20);
        add(source / "universe" / "universe.dat", 4096);
    }
};

SaveFolder& saveFolder() {
    static SaveFolder folder;
    return folder;
}

void backupCopy(benchmark::State& state) {
    SaveFolder& save = saveFolder();
    const QString source = files::fromFsPath(save.source);
    const QString target = files::fromFsPath(save.target);
    qint64 files = 0;
    // The backup panel follows the copy through this call.
    const files::CopyProgress progress = [&](qint64 copied, qint64) { files = copied; };
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(save.target);
        state.ResumeTiming();
        if (!files::copyFolder(source, target, progress))
            state.SkipWithError("the copy failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(save.bytes));
    state.SetLabel(std::to_string(files) + " files, " + std::to_string(save.bytes) + " bytes");
}
// The save folder copied by cp with the given flags, into an empty target.
void copyByCp(benchmark::State& state, const char* flags) {
    SaveFolder& save = saveFolder();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(save.target);
        state.ResumeTiming();
        launch::Options copy;
        copy.arguments = {flags, save.source.string(), save.target.string()};
        if (launch::run("/bin/cp", copy) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(save.bytes));
}
void backupCopyReference(benchmark::State& state) {
    copyByCp(state, "-a");
}
// The floor of any backup made of hard links: cp -al links every file of the
// tree, and checks none.
void hardLinkReference(benchmark::State& state) {
    copyByCp(state, "-al");
}
BENCHMARK(hardLinkReference)->Name("backup copy/save folder/cp -al")->Unit(benchmark::kMillisecond);
BENCHMARK(backupCopy)->Name("backup copy/save folder")->Unit(benchmark::kMillisecond);
BENCHMARK(backupCopyReference)
    ->Name("backup copy/save folder/cp -a")
    ->Unit(benchmark::kMillisecond);

// The backup before a launch: the saves against the automatic entry made
// before the last launch. Nothing changed: every file becomes a hard link;
// one 8 MB world changed: that world is copied, the rest linked.
void automaticBackup(benchmark::State& state, bool oneWorldChanged) {
    SaveFolder& save = saveFolder();
    const fs::path previous = save.target.parent_path() / "previous";
    fs::remove_all(previous);
    if (!files::copyTree(files::fromFsPath(save.source), files::fromFsPath(previous)).ok) {
        state.SkipWithError("the earlier entry could not be made");
        return;
    }
    const fs::path world = save.source / "universe" / "planet0.world";
    const auto unchanged = fs::last_write_time(world);
    if (oneWorldChanged)
        fs::last_write_time(world, unchanged + std::chrono::seconds(5));
    const QString source = files::fromFsPath(save.source);
    const QString target = files::fromFsPath(save.target);
    const QString linkFrom = files::fromFsPath(previous);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(save.target);
        state.ResumeTiming();
        if (!files::copyTree(source, target, linkFrom, {}).ok)
            state.SkipWithError("the backup failed");
    }
    fs::last_write_time(world, unchanged);
    fs::remove_all(previous);
}
BENCHMARK_CAPTURE(automaticBackup, unchanged, false)
    ->Name("automatic backup/nothing changed")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(automaticBackup, oneWorld, true)
    ->Name("automatic backup/one 8 MB world changed")
    ->Unit(benchmark::kMillisecond);

const bool registered = [] {
    registerComparison({"MOD lists of a folder with 5,000 MODs",
                        "MOD lists/5000 MODs",
                        "MOD lists/5000 MODs/directory_iterator",
                        {}});
    registerComparison({"backup copy of a save folder (files::copyFolder)",
                        "backup copy/save folder",
                        "backup copy/save folder/cp -a",
                        {}});
    registerComparison({"automatic backup before launch, nothing changed, vs cp -a",
                        "automatic backup/nothing changed",
                        "backup copy/save folder/cp -a",
                        {}});
    registerComparison({"automatic backup before launch, nothing changed, vs cp -al (hard links)",
                        "automatic backup/nothing changed",
                        "backup copy/save folder/cp -al",
                        {}});
    registerComparison({"automatic backup before launch, one 8 MB world changed, vs cp -a",
                        "automatic backup/one 8 MB world changed",
                        "backup copy/save folder/cp -a",
                        {}});
    return true;
}();

} // namespace
