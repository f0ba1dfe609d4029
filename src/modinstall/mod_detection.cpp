#include "modinstall/mod_detection.h"

#include "modinstall/archive_safety.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace modinstall {

const QStringList kAssetFolderNames = {
    u"items"_s,      u"objects"_s,     u"species"_s,    u"interface"_s,     u"tiles"_s,
    u"monsters"_s,   u"npcs"_s,        u"quests"_s,     u"recipes"_s,       u"sfx"_s,
    u"music"_s,      u"dungeons"_s,    u"biomes"_s,     u"celestial"_s,     u"codex"_s,
    u"cinematics"_s, u"effects"_s,     u"humanoid"_s,   u"leveling"_s,      u"liquids"_s,
    u"animations"_s, u"parallax"_s,    u"particles"_s,  u"plants"_s,        u"projectiles"_s,
    u"scripts"_s,    u"ships"_s,       u"stagehands"_s, u"stats"_s,         u"terrain"_s,
    u"tech"_s,       u"treasure"_s,    u"vehicles"_s,   u"weather"_s,       u"player"_s,
    u"ai"_s,         u"collections"_s, u"names"_s,      u"radiomessages"_s, u"spawntypes"_s,
    u"rendering"_s,  u"tilesets"_s,    u"behaviors"_s,  u"damage"_s,        u"sky"_s,
};

namespace {

// Files that may lie beside a MOD in its wrapper: what authors add for people.
const QStringList kLooseFileSuffixes = {
    u".txt"_s, u".md"_s,  u".url"_s,  u".html"_s, u".htm"_s,  u".rtf"_s, u".pdf"_s, u".nfo"_s,
    u".png"_s, u".jpg"_s, u".jpeg"_s, u".gif"_s,  u".webp"_s, u".bmp"_s, u".doc"_s, u".docx"_s};
const QStringList kArchiveSuffixes = {u".tar.gz"_s, u".tar.xz"_s, u".tar.bz2"_s, u".zip"_s,
                                      u".7z"_s,     u".rar"_s,    u".tar"_s,     u".tgz"_s};

struct Tree {
    QSet<QString> folders; // every folder, named or implied by a path below it
    QList<QStringList> files;
};

QString joined(const QStringList& parts) {
    return parts.join(u'/');
}

bool isMacCopy(const QStringList& parts) {
    return !parts.isEmpty() && parts.first() == u"__MACOSX"_s;
}

Tree treeOf(const QList<ArchiveEntry>& entries, QHash<QString, QString>& storedOf) {
    Tree tree;
    for (const ArchiveEntry& entry : entries) {
        const QStringList parts = pathParts(entry.path);
        if (parts.isEmpty() || isMacCopy(parts))
            continue;
        const qsizetype folderDepth =
            entry.kind == EntryKind::Folder ? parts.size() : parts.size() - 1;
        for (qsizetype depth = 1; depth <= folderDepth; ++depth)
            tree.folders.insert(joined(parts.first(depth)));
        if (entry.kind != EntryKind::Folder) {
            tree.files.append(parts);
            storedOf.insert(joined(parts), entry.path);
        }
    }
    return tree;
}

bool isInside(const QString& path, const QString& folder) {
    return folder.isEmpty() || path == folder || path.startsWith(folder + u'/');
}

QString parentOf(const QStringList& parts) {
    return joined(parts.first(parts.size() - 1));
}

// The direct sub-folders' names and loose files' names of a folder.
std::pair<QStringList, QStringList> childrenOf(const Tree& tree, const QString& folder) {
    const qsizetype depth = folder.isEmpty() ? 0 : pathParts(folder).size();
    QStringList subfolders;
    for (const QString& path : tree.folders)
        if (isInside(path, folder) && path != folder && pathParts(path).size() == depth + 1)
            subfolders << path.section(u'/', -1);
    QStringList files;
    for (const QStringList& parts : tree.files)
        if (parts.size() == depth + 1 && parentOf(parts) == folder)
            files << parts.last();
    subfolders.sort();
    return {subfolders, files};
}

bool isLooseFile(const QString& name) {
    return std::any_of(
        kLooseFileSuffixes.begin(), kLooseFileSuffixes.end(),
        [&](const QString& suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); });
}

bool holdsAssets(const Tree& tree, const QString& folder) {
    const auto [subfolders, files] = childrenOf(tree, folder);
    for (const QString& name : subfolders)
        if (kAssetFolderNames.contains(name, Qt::CaseInsensitive))
            return true;
    return std::any_of(files.begin(), files.end(),
                       [](const QString& name) { return name.endsWith(u".patch"_s); });
}

// The one folder a wrapper holds beside loose files, or nothing.
std::optional<QString> onlyFolderIn(const Tree& tree, const QString& folder) {
    const auto [subfolders, files] = childrenOf(tree, folder);
    if (subfolders.size() != 1 || !std::all_of(files.begin(), files.end(), isLooseFile))
        return std::nullopt;
    return folder.isEmpty() ? subfolders.first() : folder + u'/' + subfolders.first();
}

std::optional<QString> folderWithoutMetadata(const Tree& tree) {
    if (holdsAssets(tree, QString()))
        return QString();
    QString folder;
    for (int level = 0; level < 2; ++level) {
        const auto inner = onlyFolderIn(tree, folder);
        if (!inner)
            return std::nullopt;
        folder = *inner;
        if (holdsAssets(tree, folder))
            return folder;
    }
    return std::nullopt;
}

FoundMod folderMod(const QString& folder, const QString& metadataEntry,
                   const QString& archiveName) {
    const QString name = folder.isEmpty() ? baseNameOf(archiveName) : folder.section(u'/', -1);
    return FoundMod{name, folder, false, metadataEntry};
}

} // namespace

QString baseNameOf(const QString& archiveName) {
    const QString name = QFileInfo(archiveName).fileName();
    for (const QString& suffix : kArchiveSuffixes)
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size())
            return name.chopped(suffix.size());
    return name;
}

Detection findMods(const QList<ArchiveEntry>& entries, game::Layout layout,
                   const QString& archiveName) {
    const bool today = layout == game::Layout::Today;
    QHash<QString, QString> storedOf;
    const Tree tree = treeOf(entries, storedOf);

    // The metadata of each candidate folder; today's game looks for
    // _metadata before .metadata.
    QHash<QString, QString> metadataOf;
    for (const QStringList& parts : tree.files) {
        const QString& name = parts.last();
        const bool isMetadata = today ? (name == u"_metadata"_s || name == u".metadata"_s)
                                      : name.endsWith(u".modinfo"_s);
        if (!isMetadata)
            continue;
        const QString folder = parentOf(parts);
        const QString stored = storedOf.value(joined(parts));
        if (!metadataOf.contains(folder) || name == u"_metadata"_s)
            metadataOf.insert(folder, stored);
    }
    QStringList folders = metadataOf.keys();
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return pathParts(a).size() != pathParts(b).size()
                   ? pathParts(a).size() < pathParts(b).size()
                   : a < b;
    });
    QStringList outermost;
    for (const QString& folder : folders)
        if (std::none_of(outermost.begin(), outermost.end(),
                         [&](const QString& outer) { return isInside(folder, outer); }))
            outermost << folder;

    Detection detection;
    for (const QString& folder : outermost)
        detection.mods << folderMod(folder, metadataOf.value(folder), archiveName);
    const QString packedSuffix = today ? u".pak"_s : u".modpak"_s;
    for (const QStringList& parts : tree.files) {
        const QString path = joined(parts);
        if (!parts.last().endsWith(packedSuffix) || parts.last().startsWith(u"._"_s))
            continue;
        if (std::any_of(outermost.begin(), outermost.end(),
                        [&](const QString& outer) { return isInside(path, outer); }))
            continue;
        detection.mods << FoundMod{parts.last(), path, true, QString()};
    }
    if (detection.mods.isEmpty() && today)
        if (const auto folder = folderWithoutMetadata(tree))
            detection.mods << folderMod(*folder, QString(), archiveName);

    QSet<QString> names;
    for (const FoundMod& mod : detection.mods) {
        const QString key = mod.name.toCaseFolded();
        if (names.contains(key)) {
            detection.clashingName = mod.name;
            break;
        }
        names.insert(key);
    }
    return detection;
}

std::optional<QString> placeInMod(const FoundMod& mod, const QString& entryPath) {
    const QStringList parts = pathParts(entryPath);
    if (parts.isEmpty() || isMacCopy(parts))
        return std::nullopt;
    const QStringList modParts = pathParts(mod.archivePath);
    if (mod.isFile)
        return parts == modParts ? std::optional<QString>(QString()) : std::nullopt;
    if (parts.size() <= modParts.size() || parts.first(modParts.size()) != modParts)
        return std::nullopt;
    return joined(parts.sliced(modParts.size()));
}

} // namespace modinstall
