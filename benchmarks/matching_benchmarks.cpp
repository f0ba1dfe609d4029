// Finding the MODs of a large archive and the MOD each entry goes to, as the
// install does between the listing and the unpack: 100,000 entries of 1,000
// MODs in a wrapper folder. The reference is the floor of any matching by
// path: one hash lookup of each entry's MOD folder, on std::string.

#include "modinstall/mod_detection.h"
#include "ratio_reporter.h"

#include <string>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// 1,000 MODs of 100 entries each make the 100,000 entries of the benchmark names.
constexpr int kMods = 1000;
constexpr int kEntriesPerMod = 100;

// Built once. Each MOD folder under the Collection-1.0 wrapper gets a _metadata entry and 99
// object files, spread by i / 10 over set0 to set9.
const QList<modinstall::ArchiveEntry>& entries() {
    static const QList<modinstall::ArchiveEntry> list = [] {
        QList<modinstall::ArchiveEntry> made;
        made.reserve(kMods * kEntriesPerMod);
        for (int mod = 0; mod < kMods; ++mod) {
            const QString folder = u"Collection-1.0/Mod%1/"_s.arg(mod);
            made.append({folder + u"_metadata"_s, modinstall::EntryKind::File, 64});
            for (int i = 1; i < kEntriesPerMod; ++i)
                made.append({folder + u"objects/set%1/thing%2.object"_s.arg(i / 10).arg(i),
                             modinstall::EntryKind::File, 512});
        }
        return made;
    }();
    return list;
}

void matching(benchmark::State& state) {
    const QList<modinstall::ArchiveEntry>& all = entries();
    for (auto _ : state) {
        // Detection and the placer's construction sit inside the timed loop, so their cost is
        // counted with the 100,000 placements.
        const modinstall::Detection detection =
            modinstall::findMods(all, game::Layout::Today, u"collection.zip"_s);
        const modinstall::ModPlacer placer(detection.mods);
        qsizetype placed = 0;
        for (const modinstall::ArchiveEntry& entry : all)
            placed += placer.place(entry.path).has_value();
        // Every entry belongs to a MOD here. Anything short of 1,000 MODs and 100,000 placements
        // means a wrong result, and the timing is dropped.
        if (detection.mods.size() != kMods || placed != all.size()) {
            state.SkipWithError("the entries were not all matched");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * entries().size());
}

void matchingReference(benchmark::State& state) {
    // Paths and the MOD map are built before the timed loop, so the reference measures only the
    // lookups.
    std::vector<std::string> paths;
    std::unordered_map<std::string, int> mods;
    for (const modinstall::ArchiveEntry& entry : entries())
        paths.push_back(entry.path.toStdString());
    for (int mod = 0; mod < kMods; ++mod)
        mods.emplace("Collection-1.0/Mod" + std::to_string(mod), mod);
    for (auto _ : state) {
        std::size_t placed = 0;
        for (const std::string& path : paths) {
            // The MOD folder ends at the second slash. For "Collection-1.0/Mod7/_metadata" the
            // slashes sit at 14 and 19, so substr(0, 19) is "Collection-1.0/Mod7".
            const std::size_t second = path.find('/', path.find('/') + 1);
            placed += mods.count(path.substr(0, second));
        }
        if (placed != paths.size()) {
            state.SkipWithError("the entries were not all matched");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}

BENCHMARK(matching)->Name("MOD matching/100000 entries, 1000 MODs")->Unit(benchmark::kMillisecond);
BENCHMARK(matchingReference)
    ->Name("MOD matching/100000 entries, 1000 MODs/one hash lookup each")
    ->Unit(benchmark::kMillisecond);

const bool registered =
    registerComparison({"MOD matching of 100,000 entries to 1,000 MODs",
                        "MOD matching/100000 entries, 1000 MODs",
                        "MOD matching/100000 entries, 1000 MODs/one hash lookup each",
                        {}});

} // namespace
