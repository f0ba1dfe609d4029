/*
 * Encodes the game's binary formats from small pieces: VLQ integers, big-endian words,
 * length-prefixed strings and typed JSON values. Whole archives and versioned JSON files are built
 * from these pieces. archive lays out the header, the file bytes and a trailing index.
 * filesOfFolder gathers a folder's files for it. The write functions save either format through
 * QSaveFile.
 */
#include "pak_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <algorithm>
#include <bit>

namespace pakwriter {
// The lowest seven bits go in the last byte and each higher group is prepended with the
// continuation bit set. For example, 300 gives 0x82 0x2c, and 0 gives the single byte 0x00.
QByteArray vlqUnsigned(quint64 value) {
    QByteArray bytes(1, char(value & 0x7f));
    for (value >>= 7; value != 0; value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7f)));
    return bytes;
}

QByteArray vlqSigned(qint64 value) {
    // The value is folded so the sign sits in the lowest bit: 0→0, -1→1, 1→2, -2→3. Negating
    // value+1 instead of value keeps the minimum qint64 from overflowing.
    const quint64 folded = value < 0 ? (quint64(-(value + 1)) << 1) | 1 : quint64(value) << 1;
    return vlqUnsigned(folded);
}

QByteArray bigEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    // Bytes are filled from the last index backwards, so 0x01020304 becomes 01 02 03 04.
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

QByteArray bigEndian64(quint64 value) {
    QByteArray bytes(8, '\0');
    for (int i = 7; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

QByteArray string(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return vlqUnsigned(quint64(utf8.size())) + utf8;
}

QByteArray jsonValue(const QJsonValue& value) {
    // The type bytes written here are 1 null or undefined, 2 double, 3 bool, 4 integer, 5 string,
    // 6 array and 7 object.
    switch (value.type()) {
    case QJsonValue::Double:
        // toInteger gives its default only for a number that is not a whole
        // 64-bit integer, so two defaults tell the kinds apart.
        if (value.toInteger(1) == value.toInteger(2))
            return char(4) + vlqSigned(value.toInteger());
        // A double is stored as its IEEE bit pattern, written big-endian.
        return char(2) + bigEndian64(std::bit_cast<quint64>(value.toDouble()));
    case QJsonValue::Bool:
        // Here both operands are char, so a QByteArray is built first. Adding the two chars
        // directly would be integer addition, not concatenation.
        return QByteArray(1, char(3)) + char(value.toBool() ? 1 : 0);
    case QJsonValue::String:
        return char(5) + string(value.toString());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        // An array is its element count followed by each element encoded recursively.
        QByteArray bytes = char(6) + vlqUnsigned(quint64(array.size()));
        for (const QJsonValue& item : array)
            bytes += jsonValue(item);
        return bytes;
    }
    case QJsonValue::Object:
        return char(7) + metadataMap(value.toObject());
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QByteArray(1, char(1));
}

QByteArray metadataMap(const QJsonObject& metadata) {
    // Keys are written in the QJsonObject's iteration order, each followed by its typed value.
    QByteArray bytes = vlqUnsigned(quint64(metadata.size()));
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        bytes += string(it.key()) + jsonValue(it.value());
    return bytes;
}

QByteArray archive(const QList<PakFile>& files, const QJsonObject& metadata) {
    // The header is the magic word and an 8-byte index offset. The offset starts as zero and is
    // patched once the file data is laid out.
    QByteArray bytes = QByteArrayLiteral("SBAsset6") + bigEndian64(0);
    QByteArray entries = vlqUnsigned(quint64(files.size()));
    for (const PakFile& file : files) {
        // Each entry records the file's absolute offset in the archive (the size so far) and its
        // length. With one 5-byte file, the file sits at 16 and the index at 21.
        entries += string(file.path) + bigEndian64(quint64(bytes.size())) +
                   bigEndian64(quint64(file.content.size()));
        bytes += file.content;
    }
    const QByteArray indexOffset = bigEndian64(quint64(bytes.size()));
    // This overwrites the placeholder at bytes 8 to 15 with the offset where "INDEX" begins.
    bytes.replace(8, 8, indexOffset);
    return bytes + QByteArrayLiteral("INDEX") + metadataMap(metadata) + entries;
}

QList<PakFile> filesOfFolder(const QString& folder) {
    QList<PakFile> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        // The relative path only equals these names for files directly under the folder, so nested
        // files with the same name are kept.
        if (relative == u"_metadata" || relative == u".metadata")
            continue;
        QFile file(it.filePath());
        // Unreadable files are skipped without notice.
        if (file.open(QIODevice::ReadOnly))
            files.append({u'/' + relative, file.readAll()});
    }
    // The sort compares QString values, which orders paths by UTF-16 code units.
    std::sort(files.begin(), files.end(),
              [](const PakFile& a, const PakFile& b) { return a.path < b.path; });
    return files;
}

bool writeArchive(const QString& path, const QList<PakFile>& files, const QJsonObject& metadata) {
    // QSaveFile writes to a temporary file and only replaces path on commit, so a failed or short
    // write leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = archive(files, metadata);
    return file.write(bytes) == bytes.size() && file.commit();
}

QByteArray versionedJson(const QString& identifier, std::optional<quint32> version,
                         const QJsonValue& content) {
    QByteArray bytes = QByteArrayLiteral("SBVJ01") + string(identifier);
    // The flag byte 1 is followed by four version bytes. Without a version only the byte 0 is
    // written, wrapped in a QByteArray so both branches have the same type.
    bytes += version ? char(1) + bigEndian32(*version) : QByteArray(1, char(0));
    return bytes + jsonValue(content);
}

bool writeVersionedJson(const QString& path, const QString& identifier,
                        std::optional<quint32> version, const QJsonValue& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = versionedJson(identifier, version, content);
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace pakwriter
