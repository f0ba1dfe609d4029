/*
 * Finds the MODs in an archive listing and maps each entry to its place within one MOD. findMods
 * builds a tree of folders and files that skips __MACOSX copies. It keeps the outermost folders
 * holding metadata and adds packed files lying outside them. For today's layout with no MOD found,
 * it falls back to an asset-holding folder under at most two wrapper folders. It flags the first
 * name that clashes case-insensitively. placeInMod and ModPlacer turn an entry path into a MOD and
 * a path inside it; ModPlacer does this through a hash built once.
 */
#include "modinstall/mod_detection.h"

#include "modinstall/archive_safety.h"
#include "platform/files/name_rules.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace modinstall {

// Matched case-insensitively against a folder's direct sub-folders by holdsAssets.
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
// A name must be longer than the suffix, so an archive named just ".zip" keeps its name.
const QStringList kArchiveSuffixes = {u".tar.gz"_s, u".tar.xz"_s, u".tar.bz2"_s, u".zip"_s,
                                      u".7z"_s,     u".rar"_s,    u".tar"_s,     u".tgz"_s};

struct TreeFile {
    QStringList parts;
    // The index lets findMods record the entry's original path text instead of the rejoined parts.
    qsizetype entry = 0; // its index in the entries
};

struct Tree {
    QSet<QString> folders; // every folder, named or implied by a path below it
    QList<TreeFile> files;
};

QString joined(const QStringList& parts) {
    return parts.join(u'/');
}

bool isMacCopy(const QStringList& parts) {
    return !parts.isEmpty() && parts.first() == u"__MACOSX"_s;
}

// A file "a/b/c.txt" adds folders "a/b" and "a"; a folder entry "a/b" adds the same two and no
// file.
Tree treeOf(const QList<ArchiveEntry>& entries) {
    Tree tree;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const ArchiveEntry& entry = entries[index];
        QStringList parts = pathParts(entry.path);
        if (parts.isEmpty() || isMacCopy(parts))
            continue;
        const qsizetype folderDepth =
            entry.kind == EntryKind::Folder ? parts.size() : parts.size() - 1;
        // Deepest first: a folder already there has its parents there too,
        // so most entries cost one lookup.
        for (qsizetype depth = folderDepth; depth > 0; --depth) {
            QString folder = joined(parts.first(depth));
            if (tree.folders.contains(folder))
                break;
            tree.folders.insert(std::move(folder));
        }
        if (entry.kind != EntryKind::Folder)
            tree.files.append({std::move(parts), index});
    }
    return tree;
}

bool isInside(const QString& path, const QString& folder) {
    // The empty folder is the top and holds every path; the '/' keeps "ab/x" from counting as
    // inside "a".
    return folder.isEmpty() || path == folder || path.startsWith(folder + u'/');
}

// Whether one of folders (paths of parts joined by '/', "" the top) is the
// path of the first upTo parts or holds it: one lookup per part.
bool insideAny(const QSet<QString>& folders, const QStringList& parts, qsizetype upTo) {
    // The top folder holds everything, so it is tested once before the prefixes.
    if (folders.contains(QString()))
        return true;
    QString prefix;
    for (qsizetype depth = 1; depth <= upTo; ++depth) {
        if (depth > 1)
            prefix += u'/';
        prefix += parts[depth - 1];
        if (folders.contains(prefix))
            return true;
    }
    return false;
}

qsizetype depthOf(const QString& folder) {
    // "" is depth 0 and "a/b" is depth 2.
    return folder.isEmpty() ? 0 : folder.count(u'/') + 1;
}

bool allPortable(const QStringList& parts) {
    return std::all_of(parts.begin(), parts.end(),
                       [](const QString& part) { return files::isPortableEntryName(part); });
}

QString parentOf(const QStringList& parts) {
    // Needs at least one part; tree files always have one, and a top-level file gives "".
    return joined(parts.first(parts.size() - 1));
}

// The direct sub-folders' names and loose files' names of a folder.
std::pair<QStringList, QStringList> childrenOf(const Tree& tree, const QString& folder) {
    const qsizetype depth = depthOf(folder);
    QStringList subfolders;
    for (const QString& path : tree.folders)
        if (isInside(path, folder) && path != folder && depthOf(path) == depth + 1)
            subfolders << path.section(u'/', -1);
    QStringList files;
    for (const TreeFile& file : tree.files)
        if (file.parts.size() == depth + 1 && parentOf(file.parts) == folder)
            files << file.parts.last();
    // Sorted because QSet order is unspecified.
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
    return std::any_of(files.begin(), files.end(), [](const QString& name) {
        return name.endsWith(u".patch"_s, Qt::CaseInsensitive);
    });
}

// The one folder a wrapper holds beside loose files, or nothing.
std::optional<QString> onlyFolderIn(const Tree& tree, const QString& folder) {
    const auto [subfolders, files] = childrenOf(tree, folder);
    // "W/readme.txt" beside the single folder "W/Mod" yields "W/Mod"; any other kind of file, or a
    // second folder, yields nothing.
    if (subfolders.size() != 1 || !std::all_of(files.begin(), files.end(), isLooseFile))
        return std::nullopt;
    return folder.isEmpty() ? subfolders.first() : folder + u'/' + subfolders.first();
}

// The top is tried first, then at most two single wrappers: "Outer/Inner/items" is found,
// "A/B/C/items" is not.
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
    // A MOD at the top takes the archive's base name.
    const QString name = folder.isEmpty() ? baseNameOf(archiveName) : folder.section(u'/', -1);
    return FoundMod{name, folder, false, metadataEntry};
}

} // namespace

// "Cool.Mod.tar.gz" gives "Cool.Mod"; the first matching suffix in the list is chopped.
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
    const Tree tree = treeOf(entries);

    // The metadata of each candidate folder; today's game looks for
    // _metadata before .metadata.
    QHash<QString, QString> metadataOf;
    for (const TreeFile& file : tree.files) {
        const QString& name = file.parts.last();
        // The old layout takes any file ending ".modinfo" in any case.
        const bool isMetadata = today ? (name == u"_metadata"_s || name == u".metadata"_s)
                                      : name.endsWith(u".modinfo"_s, Qt::CaseInsensitive);
        if (!isMetadata)
            continue;
        const QString folder = parentOf(file.parts);
        // _metadata always replaces an earlier entry; otherwise the first metadata file found in a
        // folder is kept.
        if (!metadataOf.contains(folder) || name == u"_metadata"_s)
            metadataOf.insert(folder, entries[file.entry].path);
    }
    QStringList folders = metadataOf.keys();
    // Depth first, then name, which the outermost pass below relies on.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        const qsizetype depthA = depthOf(a);
        const qsizetype depthB = depthOf(b);
        return depthA != depthB ? depthA < depthB : a < b;
    });
    // Outer folders come first, so a folder is outermost when none of its
    // parents is.
    QStringList outermost;
    QSet<QString> outermostSet;
    for (const QString& folder : folders) {
        const QStringList parts = folder.isEmpty() ? QStringList() : folder.split(u'/');
        // Only strict parents are tested; once the top "" is outermost, insideAny matches at once
        // and every other folder is skipped.
        if (insideAny(outermostSet, parts, parts.size() - 1))
            continue;
        outermost << folder;
        outermostSet.insert(folder);
    }

    Detection detection;
    for (const QString& folder : outermost)
        detection.mods << folderMod(folder, metadataOf.value(folder), archiveName);
    const QString packedSuffix = today ? u".pak"_s : u".modpak"_s;
    for (const TreeFile& file : tree.files) {
        const QStringList& parts = file.parts;
        if (!parts.last().endsWith(packedSuffix, Qt::CaseInsensitive) ||
            parts.last().startsWith(u"._"_s))
            continue;
        // All parts are tested, so a packed file inside an outermost folder belongs to that MOD.
        if (insideAny(outermostSet, parts, parts.size()))
            continue;
        detection.mods << FoundMod{parts.last(), joined(parts), true, QString()};
    }
    // The fallback runs only in today's layout, and only when nothing else was found.
    if (detection.mods.isEmpty() && today)
        if (const auto folder = folderWithoutMetadata(tree))
            detection.mods << folderMod(*folder, QString(), archiveName);

    QSet<QString> names;
    for (const FoundMod& mod : detection.mods) {
        // Names are compared case-folded; only the first clash is reported.
        const QString key = mod.name.toCaseFolded();
        if (names.contains(key)) {
            detection.clashingName = mod.name;
            break;
        }
        names.insert(key);
    }
    return detection;
}

// For folder MOD "W/Mod", "W/Mod/items/a.json" gives "items/a.json" and "W/Mod" itself gives
// nothing; a top MOD (no parts) takes any path whole.
std::optional<QString> placeInMod(const FoundMod& mod, const QString& entryPath) {
    const QStringList parts = pathParts(entryPath);
    if (parts.isEmpty() || isMacCopy(parts) || !allPortable(parts))
        return std::nullopt;
    const QStringList modParts = pathParts(mod.archivePath);
    if (mod.isFile)
        return parts == modParts ? std::optional<QString>(QString()) : std::nullopt;
    if (parts.size() <= modParts.size() || parts.first(modParts.size()) != modParts)
        return std::nullopt;
    return joined(parts.sliced(modParts.size()));
}

// The first top-folder MOD goes to m_top; a repeated archive path keeps its first index. Paths are
// normalized by pathParts, so lookups in place match them.
ModPlacer::ModPlacer(const QList<FoundMod>& mods)
    : m_mods(mods) {
    for (qsizetype i = 0; i < mods.size(); ++i) {
        const QString path = joined(pathParts(mods[i].archivePath));
        if (path.isEmpty() && !mods[i].isFile) {
            if (m_top < 0)
                m_top = i;
        } else if (!m_byArchivePath.contains(path)) {
            m_byArchivePath.insert(path, i);
        }
    }
}

// Prefixes are tried shallowest first, and the first fitting MOD wins. A file MOD must match the
// whole path and gets an empty place, while a folder MOD takes the rest of the path below it.
std::optional<ModPlacer::Place> ModPlacer::place(const QString& entryPath) const {
    const QStringList parts = pathParts(entryPath);
    if (parts.isEmpty() || isMacCopy(parts) || !allPortable(parts))
        return std::nullopt;
    QString prefix;
    for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
        if (depth > 1)
            prefix += u'/';
        prefix += parts[depth - 1];
        const auto found = m_byArchivePath.constFind(prefix);
        if (found == m_byArchivePath.cend())
            continue;
        const bool whole = depth == parts.size();
        // A .pak is the entry of its own path; a folder takes what lies below.
        if (m_mods[*found].isFile && whole)
            return Place{*found, QString()};
        if (!m_mods[*found].isFile && !whole)
            return Place{*found, joined(parts.sliced(depth))};
    }
    // An entry no MOD claims goes whole to the top-folder MOD, if there is one.
    if (m_top >= 0)
        return Place{m_top, joined(parts)};
    return std::nullopt;
}

} // namespace modinstall
