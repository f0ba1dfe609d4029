#pragma once

#include "game/game_installation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The skeleton of a new MOD: the checks on the fields the user typed and the
// .modinfo description written from them.
namespace modmaker {

// The eight fields of the panel, as typed, and the folder name.
struct ModFields {
    QString folderName;
    QString modName;
    QString gameVersion;
    QString path;
    QString dependencies;
    QString author;
    QString modVersion;
    QString description;
    QString supportUrl;
};

// True when a character of text takes two bytes in code page 936: Chinese,
// and also full-width punctuation, kana, Greek and Cyrillic letters. A
// character the code page cannot hold passes, as does any one-byte character.
bool containsChinese(const QString& text);

// The message of the first check that fails, or an empty text when all pass.
// Once the checks reach the path, an empty path becomes "." in fields (the
// panel's box shows it). The 2014 layout's .modinfo is code page 936 text
// that the old game reads without Chinese. Today's _metadata is UTF-8 that
// the game shows as typed: the MOD name (its friendlyName), author and
// description may hold Chinese there; its name keeps the rule
// (todaysModName).
QString firstFailedCheck(ModFields& fields, game::Layout layout = game::Layout::Beta2014);

// The `name` of today's _metadata, the id other MODs require and the game
// tells MODs apart by: the MOD name, or the folder name when the MOD name
// holds Chinese (firstFailedCheck then wants a folder name without it).
QString todaysModName(const ModFields& fields);

// The ten lines of the .modinfo, joined by CR LF, without a final break. The
// seven quoted values are escaped as JSON strings; the dependencies are the
// array's elements as the user wrote them.
QString modinfoText(const ModFields& fields);

// The file's bytes: the text and one CR LF, in code page 936.
QByteArray modinfoFileContent(const ModFields& fields);

// <MOD folder of the game>\<folder name>, and <MOD folder>\<MOD name>.modinfo.
QString modFolderPath(const QString& modsFolder, const QString& folderName);
QString modinfoFilePath(const QString& modFolder, const QString& modName);

// Today's game reads a MOD's description from `_metadata` in its folder, as
// JSON; it has no key for the game version or the path.

// The names in the prerequisite field: split at commas, each trimmed and
// freed of the double quotes the old format wanted around it; empty pieces
// are dropped. (A full-width comma never gets here: the field check refuses it.)
QStringList requiredModNames(const QString& prerequisite);

// The `_metadata` text: UTF-8 JSON with a two-space indent, the keys name
// (todaysModName) and friendlyName (the MOD name), then author, version (the MOD's own),
// description, link (the support URL) and requires, each only when its field
// is not empty; one line break at the end.
QByteArray metadataFileContent(const ModFields& fields);

// <MOD folder>\_metadata.
QString metadataFilePath(const QString& modFolder);

// The game skips a MOD folder whose name starts with "." or "_" on every
// system (Windows too, where a leading "." hides nothing from the user): the
// message, or empty.
QString todaysFolderNameCheck(const QString& folderName);

// Creates or replaces the file; false when it could not be written whole.
bool writeFile(const QString& path, const QByteArray& content);

} // namespace modmaker
