#include "game/launch_check.h"

#include "game/game_installation.h"
#include "game/mod_sources.h"
#include "platform/files/paths.h"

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
    std::filesystem::directory_iterator it(files::toFsPath(folder), error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const QString name = files::fromFsPath(it->path().filename());
        std::error_code kindError;
        // A link counts as what it leads to, as it does for the game.
        const bool isFolder = it->is_directory(kindError);
        entries.append({name, name.toUtf8(), files::join(folder, name), isFolder && !kindError});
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
    LaunchFinding finding;
    finding.kind = kind;
    finding.entry = entry;
    finding.name = name;
    finding.others = others;
    return finding;
}

// The cycles of "includes" and "requires" among the named sources the game
// keeps (a name that two or more may carry takes the names of all of them):
// each strongly connected group of more than one source, or a source that
// names itself, as the game's ordering would run into it. Tarjan's method,
// with an explicit stack so that a long chain of MODs cannot exhaust ours.
QList<LaunchFinding> cyclesAmong(const QList<Source>& met, const QList<bool>& kept,
                                 const QHash<QString, QList<qsizetype>>& carriers,
                                 const QStringList& names) {
    const qsizetype count = names.size();
    QHash<QString, qsizetype> node;
    for (qsizetype n = 0; n < count; ++n)
        node.insert(names[n], n);
    QList<QList<qsizetype>> edges(count);
    QList<bool> namesItself(count, false);
    for (qsizetype n = 0; n < count; ++n)
        for (const qsizetype i : carriers.value(names[n])) {
            if (!kept[i])
                continue;
            for (const QStringList* list :
                 {&met[i].metadata.includedMods, &met[i].metadata.requiredMods})
                for (const QString& name : *list)
                    if (const auto to = node.constFind(name); to != node.constEnd()) {
                        edges[n] << *to;
                        namesItself[n] = namesItself[n] || *to == n;
                    }
        }

    QList<qsizetype> index(count, -1);
    QList<qsizetype> low(count, 0);
    QList<bool> onStack(count, false);
    QList<qsizetype> stack;
    QList<QList<qsizetype>> groups;
    qsizetype next = 0;
    struct Frame {
        qsizetype node;
        qsizetype edge;
    };
    for (qsizetype start = 0; start < count; ++start) {
        if (index[start] >= 0)
            continue;
        QList<Frame> frames{{start, 0}};
        index[start] = low[start] = next++;
        stack << start;
        onStack[start] = true;
        while (!frames.isEmpty()) {
            Frame& frame = frames.last();
            const qsizetype v = frame.node;
            if (frame.edge < edges[v].size()) {
                const qsizetype w = edges[v][frame.edge++];
                if (index[w] < 0) {
                    index[w] = low[w] = next++;
                    stack << w;
                    onStack[w] = true;
                    frames.append({w, 0});
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            if (low[v] == index[v]) {
                QList<qsizetype> group;
                qsizetype w = -1;
                do {
                    w = stack.takeLast();
                    onStack[w] = false;
                    group << w;
                } while (w != v);
                if (group.size() > 1 || namesItself[v])
                    groups << group;
            }
            frames.removeLast();
            if (!frames.isEmpty())
                low[frames.last().node] = std::min(low[frames.last().node], low[v]);
        }
    }

    // Each group's MODs in the order the game meets them; the groups in the
    // order of their first MOD.
    QList<std::pair<qsizetype, LaunchFinding>> cycles;
    for (const QList<qsizetype>& group : std::as_const(groups)) {
        QList<qsizetype> sources;
        for (const qsizetype n : group)
            for (const qsizetype i : carriers.value(names[n]))
                if (kept[i])
                    sources << i;
        std::sort(sources.begin(), sources.end());
        LaunchFinding finding =
            findingOf(LaunchFindingKind::DependencyCycle, met[sources.first()].entry);
        for (qsizetype k = 1; k < sources.size(); ++k)
            finding.others << met[sources[k]].entry;
        cycles.append({sources.first(), finding});
    }
    std::sort(cycles.begin(), cycles.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<LaunchFinding> findings;
    for (const auto& cycle : std::as_const(cycles))
        findings << cycle.second;
    return findings;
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
    // Every readable source in the order the game meets it, and for each name
    // the sources that carry it.
    QList<Source> met;
    QHash<QString, QList<qsizetype>> carriers;
    QStringList namesInOrder;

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
            if (!read.readable()) {
                LaunchFinding finding =
                    findingOf(LaunchFindingKind::BrokenMetadata, {entry.path, workshop});
                finding.problem = read.problem;
                finding.errorLine = read.errorLine;
                broken.append(finding);
                continue;
            }
            if (stopsTheGame(read.metadata)) {
                LaunchFinding finding =
                    findingOf(LaunchFindingKind::WrongType, {entry.path, workshop});
                for (const QString& key : kLoadOrderKeys)
                    if (read.metadata.wrongTypes.contains(key))
                        finding.keys << key;
                broken.append(finding);
                continue;
            }
            if (read.metadata.name) {
                QList<qsizetype>& same = carriers[*read.metadata.name];
                if (same.isEmpty())
                    namesInOrder << *read.metadata.name;
                same << met.size();
            }
            met.append({{entry.path, workshop}, read.metadata});
        }
    };
    for (const QString& folder : places.modFolders)
        gather(folder, false);
    for (const QString& item : places.workshopItems)
        gather(item, true);

    // Of the sources of one name the game keeps the last it meets among those
    // of the highest priority (compared as 32-bit floats, as it compares
    // them). The Workshop items come last in an order Steam decides, so when
    // two of them share that priority the kept one cannot be known; both are
    // taken as possible below.
    QList<LaunchFinding> duplicates;
    QList<bool> kept(met.size(), false);
    for (qsizetype i = 0; i < met.size(); ++i)
        kept[i] = !met[i].metadata.name;
    for (const QString& name : std::as_const(namesInOrder)) {
        const QList<qsizetype>& same = carriers[name];
        float highest = float(met[same.first()].metadata.priority);
        for (const qsizetype i : same)
            highest = std::max(highest, float(met[i].metadata.priority));
        QList<qsizetype> tied;
        for (const qsizetype i : same)
            if (float(met[i].metadata.priority) == highest)
                tied << i;
        // A MOD folder's source among them always loses to a later Workshop
        // item, so only the Workshop items are in doubt.
        QList<qsizetype> possible;
        for (const qsizetype i : tied)
            if (met[i].entry.workshop)
                possible << i;
        const bool unknown = possible.size() > 1;
        const qsizetype shown = unknown ? possible.first() : tied.last();
        if (unknown)
            for (const qsizetype i : possible)
                kept[i] = true;
        else
            kept[shown] = true;
        if (same.size() < 2)
            continue;
        LaunchFinding finding = findingOf(LaunchFindingKind::DuplicateName, met[shown].entry, name);
        for (const qsizetype i : same)
            if (i != shown)
                finding.others << met[i].entry;
        finding.keptUnknown = unknown;
        duplicates.append(finding);
    }

    QList<LaunchFinding> missing;
    for (qsizetype i = 0; i < met.size(); ++i) {
        if (!kept[i])
            continue;
        for (const QString& required : met[i].metadata.requiredMods)
            if (!carriers.contains(required))
                missing.append(
                    findingOf(LaunchFindingKind::MissingRequirement, met[i].entry, required));
    }
    if (!missing.isEmpty() && !places.gameAssetFolders.isEmpty()) {
        const QSet<QString> gameNames = namesIn(places.gameAssetFolders);
        missing.removeIf(
            [&](const LaunchFinding& finding) { return gameNames.contains(finding.name); });
    }

    return missing + cyclesAmong(met, kept, carriers, namesInOrder) + broken + duplicates + ignored;
}

QList<LaunchFinding> checkBeforeLaunch(const Installation& installation) {
    if (installation.layout() != Layout::Today)
        return {};
    QList<LaunchFinding> findings;
    if (const std::optional<BootFileProblem> boot = installation.bootFileProblem()) {
        LaunchFinding finding =
            findingOf(LaunchFindingKind::BrokenBootFile, {boot->path, false}, boot->key);
        finding.errorLine = boot->errorLine;
        findings << finding;
    }
    return findings + checkMods(modPlacesOf(installation));
}

} // namespace game
