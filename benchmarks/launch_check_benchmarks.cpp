// The check before today's game starts, on a MOD folder of 500 MODs, against
// a plain listing of the same folder.

#include "game/launch_check.h"
#include "pak_writer.h"
#include "platform/paths.h"
#include "ratio_reporter.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

namespace {

// 250 MOD folders with their _metadata and 250 real .pak archives of 200
// files each, every MOD named and most of them requiring another: the check
// reads every metadata file and every archive index, and finds nothing.
struct CheckedModsFolder {
    QTemporaryDir root;
    QString mods;
    CheckedModsFolder()
        : mods(root.filePath(u"mods"_s)) {
        fs::create_directory(paths::toFsPath(mods));
        QList<pakwriter::PakFile> files;
        for (int i = 0; i < 200; ++i)
            files.append({u"/items/generic/thing%1.item"_s.arg(i),
                          QByteArray("{\"itemName\": \"thing\", \"rarity\": \"common\"}")});
        for (int i = 0; i < 250; ++i) {
            const QString folder = mods + u"/Starfarer Workshop %1"_s.arg(i);
            fs::create_directory(paths::toFsPath(folder));
            QFile metadata(folder + u"/_metadata"_s);
            if (metadata.open(QIODevice::WriteOnly))
                metadata.write(u"// made by hand\n{\n  \"name\": \"folder%1\",\n"
                               u"  \"friendlyName\": \"星际工坊 %1\",\n  \"author\": \"someone\",\n"
                               u"  \"version\": \"1.0\",\n  \"priority\": %2,\n"
                               u"  \"requires\": [\"pak%1\"]\n}\n"_s.arg(i)
                                   .arg(i % 3)
                                   .toUtf8());
            QJsonObject packed{{u"name"_s, u"pak%1"_s.arg(i)},
                               {u"friendlyName"_s, u"打包工坊 %1"_s.arg(i)},
                               {u"version"_s, u"2.%1"_s.arg(i)},
                               {u"tags"_s, u"Weapons|Ships"_s}};
            if (i > 0)
                packed[u"requires"_s] = QJsonArray{u"pak%1"_s.arg(i - 1)};
            pakwriter::writeArchive(mods + u"/Packed Workshop %1.pak"_s.arg(i), files, packed);
        }
    }
};

const CheckedModsFolder& checkedModsFolder() {
    static const CheckedModsFolder folder;
    return folder;
}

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
    if (!game::checkMods(places).isEmpty() ||
        plainListing(paths::toFsPath(checkedModsFolder().mods)) != 500)
        state.SkipWithError("the folder is not 500 sound MODs");
    for (auto _ : state)
        benchmark::DoNotOptimize(game::checkMods(places));
}
void launchCheckReference(benchmark::State& state) {
    const fs::path mods = paths::toFsPath(checkedModsFolder().mods);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainListing(mods));
}
BENCHMARK(launchCheck)->Name("launch check/500 MODs")->Unit(benchmark::kMillisecond);
BENCHMARK(launchCheckReference)
    ->Name("launch check/500 MODs/directory_iterator")
    ->Unit(benchmark::kMillisecond);

const bool registered = registerComparison({"check before launch of 500 MODs",
                                            "launch check/500 MODs",
                                            "launch check/500 MODs/directory_iterator",
                                            {}});

} // namespace
