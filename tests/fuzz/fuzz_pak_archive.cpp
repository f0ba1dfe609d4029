// The .pak reader on any file: it reads or refuses without a fault; reading
// only the metadata checks the same index and gives the same result; a read
// archive's entries lie inside the file, once each; and writing what was read
// into a fresh archive reads back the same metadata and file list.

#include "game/pak_archive.h"
#include "json_sameness.h"
#include "pak_writer.h"

#include <QBuffer>
#include <QSet>
#include <cstdlib>

namespace {

game::PakArchive readBytes(const QByteArray& bytes, game::PakPart part) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return game::readPak(buffer, part);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const game::PakArchive archive = readBytes(bytes, game::PakPart::Everything);
    const game::PakArchive metadataOnly = readBytes(bytes, game::PakPart::MetadataOnly);
    if (archive.error != metadataOnly.error || !metadataOnly.entries.isEmpty() ||
        !sameJson(archive.metadata, metadataOnly.metadata))
        std::abort();
    if (!archive.ok()) {
        if (!archive.metadata.isEmpty() || !archive.entries.isEmpty())
            std::abort();
        return 0;
    }

    QSet<QString> paths;
    QList<pakwriter::PakFile> files;
    for (const game::PakEntry& entry : archive.entries) {
        if (entry.size > size || entry.offset > size - entry.size || paths.contains(entry.path))
            std::abort();
        paths.insert(entry.path);
        files.append({entry.path, bytes.sliced(qsizetype(entry.offset), qsizetype(entry.size))});
    }

    const game::PakArchive again =
        readBytes(pakwriter::archive(files, archive.metadata), game::PakPart::Everything);
    if (!again.ok() || !sameJson(again.metadata, archive.metadata) ||
        again.entries.size() != files.size())
        std::abort();
    for (qsizetype i = 0; i < files.size(); ++i)
        if (again.entries[i].path != files[i].path ||
            again.entries[i].size != quint64(files[i].content.size()))
            std::abort();
    return 0;
}
