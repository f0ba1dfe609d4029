// Stands in for the game's asset_packer.exe or asset_unpacker.exe in the demo
// (built once as each; copied into the tool sets 95 and 96 beside the program,
// and into linux and win32 of today's demo game), with the arguments the
// program passes:
//   asset_packer.exe   <folder> <archive>   packs the folder's files
//   asset_unpacker.exe <archive> <folder>   unpacks into the folder
// The archives are the game's own "SBAsset6" format: the packer takes the
// folder's _metadata (or .metadata) as the archive's metadata, the unpacker
// writes it back as _metadata, as the game's tools do (when there is any). It takes a second
// before it ends, so that the asset panel shows its busy state; "--no-pause"
// as a third argument (used by the demo maker) skips it.

#include "game/mod_metadata.h"
#include "game/pak_archive.h"
#include "pak_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

int packFolder(const QString& folder, const QString& archive) {
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(folder));
        return 1;
    }
    QJsonObject metadata;
    for (const char* name : {"_metadata", ".metadata"}) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(file))
            continue;
        const auto parsed = game::parseGameJsonObject(contentOf(file));
        if (!parsed) {
            std::fprintf(stderr, "%s is not valid JSON\n", qPrintable(file));
            return 1;
        }
        metadata = *parsed;
        break;
    }
    const QList<pakwriter::PakFile> files = pakwriter::filesOfFolder(folder);
    if (!pakwriter::writeArchive(archive, files, metadata)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(archive));
        return 1;
    }
    std::printf("packed %lld files into %s\n", static_cast<long long>(files.size()),
                qPrintable(archive));
    return 0;
}

int unpackArchive(const QString& archive, const QString& folder) {
    const game::PakArchive pak = game::readPakFile(archive);
    QFile in(archive);
    if (!pak.ok() || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s is not an asset archive\n", qPrintable(archive));
        return 1;
    }
    for (const game::PakEntry& entry : pak.entries) {
        const QString target = folder + entry.path;
        if (!in.seek(static_cast<qint64>(entry.offset)) ||
            !writeFile(target, in.read(static_cast<qint64>(entry.size)))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    // An archive packed without metadata (the 2014 .modpak files) gets none back.
    if (!pak.metadata.isEmpty() &&
        !writeFile(QDir(folder).filePath(QStringLiteral("_metadata")),
                   QJsonDocument(pak.metadata).toJson(QJsonDocument::Indented))) {
        std::fprintf(stderr, "cannot write the metadata into %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("unpacked %lld files into %s\n", static_cast<long long>(pak.entries.size()),
                qPrintable(folder));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <from> <to> [--no-pause]\n", argv[0]);
        return 2;
    }
    if (argc < 4 || std::string(argv[3]) != "--no-pause")
        std::this_thread::sleep_for(std::chrono::seconds(1));
    const QString from = QString::fromLocal8Bit(argv[1]);
    const QString to = QString::fromLocal8Bit(argv[2]);
    return DEMO_PACKER ? packFolder(from, to) : unpackArchive(from, to);
}
