#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Writes the game's asset archives ("SBAsset6" .pak files) the way the game's
// own packer lays them out, and its versioned JSON files ("SBVJ01", a
// character's .player) the way the game saves them, so tests and the demo's
// stand-in tools work on real files. Qt Core only. The pieces (VLQ, string,
// JSON value) are open too, so a test can assemble a damaged file byte by
// byte.
namespace pakwriter {

struct PakFile {
    QString path; // the asset path inside the archive, "/items/x.item"
    QByteArray content;
};

// Unsigned VLQ: 7 bits a byte, most significant group first.
QByteArray vlqUnsigned(quint64 value);
// Signed VLQ: the sign in the lowest bit.
QByteArray vlqSigned(qint64 value);
QByteArray bigEndian32(quint32 value);
QByteArray bigEndian64(quint64 value);
// Byte count (VLQ), then UTF-8.
QByteArray string(const QString& text);
// Type byte and payload. A number is written as an integer when it is whole
// and fits in 64 bits, otherwise as a double (Qt's JSON keeps no difference
// between 2 and 2.0).
QByteArray jsonValue(const QJsonValue& value);
// The metadata map of the index: count, then key and value pairs.
QByteArray metadataMap(const QJsonObject& metadata);

// A whole archive: header, the files' bytes in the order given, the index.
QByteArray archive(const QList<PakFile>& files, const QJsonObject& metadata);

// The files under folder as the game's packer takes them: every file, with
// its path below the folder ("/a/b.png"), sorted by path, the metadata files
// at the top (_metadata, .metadata) left out.
QList<PakFile> filesOfFolder(const QString& folder);

// Writes archive(files, metadata) to path; false when the file cannot be written.
bool writeArchive(const QString& path, const QList<PakFile>& files, const QJsonObject& metadata);

// A versioned JSON file: "SBVJ01", the identifier (string), the versioned
// flag (1 byte) and, when there is one, the version (unsigned 32-bit
// big-endian), then the content (JSON value).
QByteArray versionedJson(const QString& identifier, std::optional<quint32> version,
                         const QJsonValue& content);
// Writes versionedJson(...) to path; false when the file cannot be written.
bool writeVersionedJson(const QString& path, const QString& identifier,
                        std::optional<quint32> version, const QJsonValue& content);

} // namespace pakwriter
