#pragma once

#include <QByteArray>
#include <QString>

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
// panel's box shows it).
QString firstFailedCheck(ModFields& fields);

// The ten lines of the .modinfo, joined by CR LF, without a final break. The
// seven quoted values are escaped as JSON strings; the dependencies are the
// array's elements as the user wrote them.
QString modinfoText(const ModFields& fields);

// The file's bytes: the text and one CR LF, in code page 936.
QByteArray modinfoFileContent(const ModFields& fields);

// <MOD folder of the game>\<folder name>, and <MOD folder>\<MOD name>.modinfo.
QString modFolderPath(const QString& modsFolder, const QString& folderName);
QString modinfoFilePath(const QString& modFolder, const QString& modName);

// Creates or replaces the file; false when it could not be written whole.
bool writeFile(const QString& path, const QByteArray& content);

} // namespace modmaker
