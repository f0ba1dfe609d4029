// The check before today's game starts, on a MOD folder of 500 MODs, against
// a plain listing of the same folder.

#include "checked_mods.h"
#include "game/launch_check.h"
#include "pak_writer.h"
#include "platform/files/paths.h"
#include "ratio_reporter.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

namespace {

struct CheckedModsFolder {
    QTemporaryDir root;
    QString mods;
    CheckedModsFolder()
        : mods(root.filePath(u"mods"_s)) {
        writeCheckedMods(mods);
    }
};

// Built on first use, and both benchmarks share the same folder.
const CheckedModsFolder& checkedModsFolder() {
    static const CheckedModsFolder folder;
    return folder;
}

// Counts directories and .pak files without opening any of them, which sets the floor the check is
// compared against.
std::size_t plainListing(const fs::path& folder) {
    std::size_t sources = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_directory() || entry.path().extension() == ".pak")
            ++sources;
    return sources;
}

void launchCheck(benchmark::State& state) {
    game::ModPlaces places;
    places.modFolders << checkedModsFolder().mods;
    // Before timing, the check must report nothing and the folder must list exactly 500 sources.
    // Otherwise the benchmark is skipped rather than timing a different case.
    if (!game::checkMods(places).isEmpty() ||
        plainListing(files::toFsPath(checkedModsFolder().mods)) != 500)
        state.SkipWithError("the folder is not 500 sound MODs");
    for (auto _ : state)
        benchmark::DoNotOptimize(game::checkMods(places));
}
void launchCheckReference(benchmark::State& state) {
    const fs::path mods = files::toFsPath(checkedModsFolder().mods);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainListing(mods));
}
BENCHMARK(launchCheck)->Name("launch check/500 MODs")->Unit(benchmark::kMillisecond);
BENCHMARK(launchCheckReference)
    ->Name("launch check/500 MODs/directory_iterator")
    ->Unit(benchmark::kMillisecond);

// Pairs the check with the plain listing so the reporter prints their ratio.
const bool registered = registerComparison({"check before launch of 500 MODs",
                                            "launch check/500 MODs",
                                            "launch check/500 MODs/directory_iterator",
                                            {}});

} // namespace
