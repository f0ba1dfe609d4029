// The game's JSON text reader on any bytes: it reads or refuses without a
// fault and names a line of the text when it refuses; where Qt's own JSON
// reader also takes the text, both read the same object (unless a string
// opens with U+FEFF, which Qt drops); what it reads goes
// into a .pak index and comes back the same (when its strings are
// well-formed); the metadata fields agree with
// the object.

#include "game/mod_metadata.h"
#include "json_sameness.h"
#include "pak_writer.h"

#include <QBuffer>
#include <QJsonDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    int errorLine = 0;
    const std::optional<QJsonObject> object = game::parseGameJsonObject(text, &errorLine);
    if (!object) {
        if (errorLine < 1 || errorLine > text.count('\n') + 1)
            std::abort();
        return 0;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError && !hasStringOpeningWithByteOrderMark(*object) &&
        !sameJson(document.object(), *object))
        std::abort();

    if (wellFormedText(*object)) {
        QBuffer buffer;
        buffer.setData(pakwriter::archive({}, *object));
        buffer.open(QIODevice::ReadOnly);
        const game::PakArchive archive = game::readPak(buffer);
        // Nesting as deep as the text allows stays within what the archive allows.
        if (!archive.ok() || !sameJson(archive.metadata, *object))
            std::abort();
    }

    const game::ModMetadata metadata = game::modMetadataOf(*object);
    if (metadata.object != *object ||
        metadata.name.has_value() != object->value(u"name").isString())
        std::abort();
    for (const QString& key : metadata.wrongTypes)
        if (!object->contains(key))
            std::abort();
    return 0;
}
