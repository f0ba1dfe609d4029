#pragma once

#include "game/game_installation.h"
#include "modinstall/archive_reader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Which parts of a downloaded archive are MODs, as the game would take them:
// names only, no I/O. Readmes, pictures and other loose files around them are
// left out.
namespace modinstall {

struct FoundMod {
    // The name it gets in the MOD folder: its folder's or file's name, or,
    // for a MOD that is the archive's top itself, the archive's name.
    QString name;
    // Where it lies in the archive, parts joined by '/'; empty for the top.
    QString archivePath;
    bool isFile = false;
    // The entry that holds its metadata (_metadata, .metadata, .modinfo), as
    // stored; empty when there is none.
    QString metadataEntry;
    friend bool operator==(const FoundMod&, const FoundMod&) = default;
};

// The folders at the top of a MOD of today's game that hold its assets.
extern const QStringList kAssetFolderNames;

struct Detection {
    QList<FoundMod> mods;
    // Two MODs of the archive would get this one name.
    QString clashingName;
};

// Today's layout: every folder holding _metadata or .metadata (the outermost
// one when they nest) and every .pak outside them; when there is neither, a
// top folder holding asset folders or *.patch files, after one wrapper folder
// that holds only it and loose text files. The 2014 layout: every folder
// holding a .modinfo and every .modpak outside them. archiveName is the
// archive's file name. macOS's "__MACOSX" copies are never MODs.
Detection findMods(const QList<ArchiveEntry>& entries, game::Layout layout,
                   const QString& archiveName);

// The archive's name without its archive extensions ("a.tar.gz" gives "a").
QString baseNameOf(const QString& archiveName);

// The name of the MOD folder or file the entry goes to, relative to that MOD
// ("" for a file MOD itself), or nothing when the entry belongs to none or
// a part of its path is no portable name (files::isPortableEntryName).
std::optional<QString> placeInMod(const FoundMod& mod, const QString& entryPath);

// Which MOD each entry goes to, for all the MODs of an archive at once: a
// lookup of the entry's path prefixes, so placing every entry of an archive
// is linear in its entries whatever the number of MODs. Gives what
// placeInMod gives for the one MOD that takes the entry.
class ModPlacer {
public:
    explicit ModPlacer(const QList<FoundMod>& mods);

    struct Place {
        qsizetype mod = -1; // the index in the list given
        QString inside;     // as placeInMod gives it
        friend bool operator==(const Place&, const Place&) = default;
    };
    std::optional<Place> place(const QString& entryPath) const;

private:
    QList<FoundMod> m_mods;
    QHash<QString, qsizetype> m_byArchivePath;
    qsizetype m_top = -1; // the MOD that is the archive's top, if one is
};

} // namespace modinstall
