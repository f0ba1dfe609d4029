/*
 * Reads and writes the JSON note kept in each backup entry folder, and works out an entry's kind
 * from it. Kinds are stored as the words in kKindNames, and kindName and kindNamed translate in
 * both directions. readBackupManifest refuses the whole note when its kind word is unknown, or
 * when parts or items is present but is not an array of strings. writeBackupManifest builds the
 * object, writes it through QSaveFile so that a failed write leaves any older note untouched, and
 * then marks the new file hidden. backupKindOf falls back to the single-files note, and then to
 * Manual, when no readable manifest exists.
 */
#include "game/backup_manifest.h"

#include "game/hidden_file.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace game {
namespace {

// Written as words, so that a manifest stays readable and a kind added later
// never changes the meaning of an older file.
const std::array<std::pair<BackupKind, QString>, 6> kKindNames{{
    {BackupKind::Manual, u"manual"_s},
    {BackupKind::Automatic, u"automatic"_s},
    {BackupKind::BeforeRestore, u"before-restore"_s},
    {BackupKind::BeforeInstall, u"before-install"_s},
    {BackupKind::SingleFiles, u"single-files"_s},
    {BackupKind::ProfileSaves, u"profile-saves"_s},
}};

QString kindName(BackupKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return name;
    // A kind missing from the table is written as "manual", so a written manifest always carries a
    // word that kindNamed accepts.
    return kKindNames.front().second;
}

std::optional<BackupKind> kindNamed(const QString& name) {
    for (const auto& [kind, n] : kKindNames)
        if (n == name)
            return kind;
    // An unknown word, or a "kind" that is missing or not a string, makes readBackupManifest
    // refuse the manifest.
    return std::nullopt;
}

// A missing key counts as an empty list, so a manifest without items still reads. A key that is
// present must hold an array of strings only, and a single element of another type rejects the
// whole list.
std::optional<QStringList> stringsOf(const QJsonValue& value) {
    if (value.isUndefined())
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        strings << item.toString();
    }
    return strings;
}

QString manifestPath(const QString& entryFolder) {
    return QDir(entryFolder).filePath(kBackupManifestName);
}

// A manifest is a few hundred bytes; anything much larger is not ours.
constexpr qint64 kLargestManifest = 1024 * 1024;

} // namespace

std::optional<BackupManifest> readBackupManifest(const QString& entryFolder) {
    QFile file(manifestPath(entryFolder));
    // The size test keeps readAll from loading a large file that only happens to bear the
    // manifest's name. A missing file fails to open and gives nothing.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestManifest)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<BackupKind> kind = kindNamed(object.value(u"kind"_s).toString());
    const std::optional<QStringList> parts = stringsOf(object.value(u"parts"_s));
    const std::optional<QStringList> items = stringsOf(object.value(u"items"_s));
    if (!kind || !parts || !items)
        return std::nullopt;
    BackupManifest manifest;
    manifest.kind = *kind;
    manifest.parts = *parts;
    manifest.items = *items;
    // A missing or malformed time gives an invalid QDateTime rather than refusing the manifest.
    manifest.time = QDateTime::fromString(object.value(u"time"_s).toString(), Qt::ISODateWithMs);
    return manifest;
}

bool writeBackupManifest(const QString& entryFolder, const BackupManifest& manifest) {
    QJsonObject object;
    object.insert(u"kind"_s, kindName(manifest.kind));
    object.insert(u"parts"_s, QJsonArray::fromStringList(manifest.parts));
    object.insert(u"items"_s, QJsonArray::fromStringList(manifest.items));
    // The time is stored in UTC with milliseconds, which Qt::ISODateWithMs reads back together
    // with its offset.
    object.insert(u"time"_s, manifest.time.toUTC().toString(Qt::ISODateWithMs));
    QSaveFile file(manifestPath(entryFolder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A short write cancels, so the temporary file is discarded and any earlier manifest stays as
    // it was.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    // QSaveFile flushes the file to disk before it renames it into place.
    if (!file.commit())
        return false;
    // The new file is a new one: on Windows it takes the hidden mark now.
    hideFile(files::toFsPath(manifestPath(entryFolder)));
    return true;
}

BackupKind backupKindOf(const QString& entryFolder) {
    if (const std::optional<BackupManifest> manifest = readBackupManifest(entryFolder))
        return manifest->kind;
    // The order matters: a readable manifest, even one that says Manual, outranks the note file.
    if (QFileInfo(QDir(entryFolder).filePath(kSingleFilesNote)).isFile())
        return BackupKind::SingleFiles;
    return BackupKind::Manual;
}

} // namespace game
