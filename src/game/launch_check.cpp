#include "game/launch_check.h"

#include "game/game_installation.h"
#include "game/mod_sources.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace game {

namespace {

struct FolderEntry {
    QString name;
    QByteArray utf8Name; // the game sorts the entries of a folder by it
    QString path;
    bool folder = false;
};

// One asset directory as the game reads it: every entry, sorted by name. A
// folder that cannot be read gives nothing, as the game skips it.
QList<FolderEntry> entriesOf(const QString& folder) {
    QList<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(paths::toFsPath(folder), error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const QString name = paths::fromFsPath(it->path().filename());
        std::error_code kindError;
        // A link counts as what it leads to, as it does for the game.
        const bool isFolder = it->is_directory(kindError);
        entries.append({name, name.toUtf8(), paths::join(folder, name), isFolder && !kindError});
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.utf8Name < b.utf8Name; });
    return entries;
}

struct Source {
    ModEntry entry;
    ModMetadata metadata;
};

// The game's rule for an entry of an asset directory.
enum class EntryRole { Skipped, Source, Unrecognised };
constexpr QByteArrayView kShippedMarker = "mods_go_here";

EntryRole roleOf(const FolderEntry& entry) {
    if (isSkippedByGame(entry.name))
        return EntryRole::Skipped;
    if (entry.folder || isPakName(entry.name))
        return EntryRole::Source;
    return EntryRole::Unrecognised;
}

// The names of the game's own asset sources, for requirements nothing else
// meets. Read only then: the game's packed.pak has a large index.
QSet<QString> namesIn(const QStringList& folders) {
    QSet<QString> names;
    for (const QString& folder : folders)
        for (const FolderEntry& entry : entriesOf(folder)) {
            if (roleOf(entry) != EntryRole::Source)
                continue;
            const ModMetadataRead read = readModMetadata(entry.path);
            if (read.readable() && read.metadata.name)
                names.insert(*read.metadata.name);
        }
    return names;
}

LaunchFinding findingOf(LaunchFindingKind kind, const ModEntry& entry, const QString& name = {},
                        const QList<ModEntry>& others = {}) {
    LaunchFinding finding{kind, entry, name, others, MetadataProblem::None, 0};
    return finding;
}

} // namespace

ModPlaces modPlacesOf(const Installation& installation) {
    ModPlaces places;
    if (installation.layout() != Layout::Today)
        return places;
    const QString gameAssets = resolveBootPath(installation.root(), u"assets"_s);
    const Qt::CaseSensitivity caseOfNames =
        installation.platform() == Platform::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& folder : installation.assetFolders()) {
        if (folder.compare(gameAssets, caseOfNames) == 0)
            places.gameAssetFolders << folder;
        else
            places.modFolders << folder;
    }
    if (const auto workshop = workshopContentFolder(installation.root()))
        for (const FolderEntry& item : entriesOf(*workshop))
            if (item.folder)
                places.workshopItems << item.path;
    return places;
}

QList<LaunchFinding> checkMods(const ModPlaces& places) {
    QList<LaunchFinding> broken;
    QList<LaunchFinding> ignored;
    // The sources the game keeps, in the order it meets them; a name taken
    // twice keeps its first place and holds the source the game keeps.
    QList<Source> sources;
    QHash<QString, qsizetype> named;
    QHash<QString, QList<ModEntry>> leftOut;

    const auto gather = [&](const QString& folder, bool workshop) {
        for (const FolderEntry& entry : entriesOf(folder)) {
            const EntryRole role = roleOf(entry);
            // mods_go_here is the empty marker the game ships in mods; it
            // skips it like any other file, and it is no player's mistake.
            if (role == EntryRole::Unrecognised && !workshop && entry.utf8Name != kShippedMarker)
                ignored.append(findingOf(LaunchFindingKind::IgnoredFile, {entry.path, workshop}));
            if (role != EntryRole::Source)
                continue;
            const ModMetadataRead read = readModMetadata(entry.path);
            if (!read.readable() || stopsTheGame(read.metadata)) {
                LaunchFinding finding =
                    findingOf(LaunchFindingKind::BrokenMetadata, {entry.path, workshop});
                finding.problem = read.problem;
                finding.errorLine = read.errorLine;
                broken.append(finding);
                continue;
            }
            Source source{{entry.path, workshop}, read.metadata};
            if (!source.metadata.name) {
                sources.append(source);
                continue;
            }
            const QString name = *source.metadata.name;
            const auto known = named.constFind(name);
            if (known == named.constEnd()) {
                named.insert(name, sources.size());
                sources.append(source);
                continue;
            }
            // The later of the two wins unless the earlier has the higher
            // priority, compared as the game compares it.
            Source& earlier = sources[*known];
            if (float(earlier.metadata.priority) <= float(source.metadata.priority)) {
                leftOut[name].append(earlier.entry);
                earlier = source;
            } else {
                leftOut[name].append(source.entry);
            }
        }
    };
    for (const QString& folder : places.modFolders)
        gather(folder, false);
    for (const QString& item : places.workshopItems)
        gather(item, true);

    QList<LaunchFinding> missing;
    for (const Source& source : std::as_const(sources))
        for (const QString& required : source.metadata.requiredMods)
            if (!named.contains(required)) {
                missing.append(
                    findingOf(LaunchFindingKind::MissingRequirement, source.entry, required));
            }
    if (!missing.isEmpty() && !places.gameAssetFolders.isEmpty()) {
        const QSet<QString> gameNames = namesIn(places.gameAssetFolders);
        missing.removeIf(
            [&](const LaunchFinding& finding) { return gameNames.contains(finding.name); });
    }

    QList<LaunchFinding> duplicates;
    for (const Source& source : std::as_const(sources)) {
        if (!source.metadata.name || !leftOut.contains(*source.metadata.name))
            continue;
        duplicates.append(findingOf(LaunchFindingKind::DuplicateName, source.entry,
                                    *source.metadata.name, leftOut.value(*source.metadata.name)));
    }
    return missing + broken + duplicates + ignored;
}

QList<LaunchFinding> checkBeforeLaunch(const Installation& installation) {
    if (installation.layout() != Layout::Today)
        return {};
    return checkMods(modPlacesOf(installation));
}

} // namespace game
