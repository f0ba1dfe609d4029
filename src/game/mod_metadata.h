#pragma once

#include "game/pak_archive.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// What a MOD of today's game says about itself: the metadata in `_metadata`
// (or `.metadata`) at the top of a MOD folder, or in the index of a .pak.
namespace game {

// The metadata files of a MOD folder, in the order the game looks for them.
inline const QStringList kMetadataFileNames = {QStringLiteral("_metadata"),
                                               QStringLiteral(".metadata")};

// Arrays and objects nested deeper than this below the top object are refused:
// real metadata nests one or two, and the game's own reader would run out of
// stack on a deep enough file.
inline constexpr int kMaxMetadataDepth = 100;
// A larger metadata file is not read at all.
inline constexpr qint64 kMaxMetadataFileBytes = 16 * 1024 * 1024;

// The game's reading of a JSON text file: UTF-8; `//` and `/* */` comments and
// U+FEFF between tokens; raw control characters inside strings; a top-level
// object only. It refuses what the game refuses although other readers take
// it: a key twice in one object, an integer outside 64 bits, an exponent
// without a decimal point (`1e5`), anything after the object. Gives nothing
// when the game could not read the text; errorLine (1-based) then says where.
std::optional<QJsonObject> parseGameJsonObject(QByteArrayView text, int* errorLine = nullptr);

struct ModMetadata {
    // The identity other MODs' "requires" and "includes" name; a MOD without
    // one is loaded unnamed.
    std::optional<QString> name;
    QString friendlyName;
    QString author;
    QString version;
    QString description;
    QString link;
    // "tags": one string of Workshop categories joined by '|'.
    QStringList tags;
    // Load order, lowest first (the game compares it as a 32-bit float).
    double priority = 0;
    // "requires": names that must be present, or the game refuses to start.
    QStringList requiredMods;
    // "includes": names loaded before this MOD when they are present.
    QStringList includedMods;
    // Keys above that are present with a type the game cannot take (a null
    // included), in the order of the fields above; their fields keep the
    // default.
    QStringList wrongTypes;
    // Everything as read, other keys included.
    QJsonObject object;
};

// The keys the game reads while it gathers MODs at start: a wrong type in one
// of them stops the game; in the others it only upsets its Mods menu.
inline const QStringList kLoadOrderKeys = {QStringLiteral("name"), QStringLiteral("priority"),
                                           QStringLiteral("requires"), QStringLiteral("includes")};

ModMetadata modMetadataOf(const QJsonObject& object);
// Nothing when the text is not metadata the game can read.
std::optional<ModMetadata> parseModMetadata(QByteArrayView text, int* errorLine = nullptr);

// Whether a wrong type in a load-order key stops the game.
bool stopsTheGame(const ModMetadata& metadata);

// What the game takes in a load-order key, in the player's words, as the
// check before launch and the MOD manager's details both say it:
// “priority”应为数字.
QString expectedTypeText(const QString& key);
// expectedTypeText of each load-order key of the metadata with a wrong type,
// joined with "，"; empty when there is none.
QString wrongLoadOrderText(const QStringList& keys);

// The title the game's Mods menu shows: friendlyName, else name, else the
// file or folder name without its last extension.
QString modTitle(const ModMetadata& metadata, const QString& modPath);

enum class MetadataProblem {
    None,
    FileUnreadable, // the metadata file cannot be opened or is larger than kMaxMetadataFileBytes
    NotGameJson,    // the metadata file is not JSON the game can read
    ArchiveBroken,  // the .pak cannot be read (archiveError says why)
};

struct ModMetadataRead {
    MetadataProblem problem = MetadataProblem::None;
    PakError archiveError = PakError::None;
    int errorLine = 0;
    // The metadata file or archive read; empty for a folder without one.
    QString sourceFile;
    // Empty (all defaults) for a folder without a metadata file and when the
    // metadata cannot be read.
    ModMetadata metadata;

    bool readable() const { return problem == MetadataProblem::None; }
};

// The metadata of the MOD at modPath: a folder's `_metadata`, else its
// `.metadata`, as the game looks for them; any other path is read as a .pak
// (the index only).
ModMetadataRead readModMetadata(const QString& modPath);

} // namespace game
