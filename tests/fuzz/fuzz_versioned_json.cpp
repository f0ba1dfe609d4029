// The versioned JSON reader on any file: it reads or refuses without a fault
// and keeps nothing when it refuses; what it reads, written into a fresh file,
// reads back the same, and that file cut by one byte is refused; the
// character's name taken from what was read is the identity's name.

#include "game/game_copies.h"
#include "game/versioned_json.h"
#include "json_sameness.h"
#include "pak_writer.h"

#include <QBuffer>
#include <QJsonObject>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

game::VersionedJson readBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return game::readVersionedJson(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const game::VersionedJson file = readBytes(bytes);
    if (!file.ok()) {
        if (!file.identifier.isEmpty() || file.version || !file.content.isNull())
            std::abort();
        return 0;
    }

    const QByteArray written =
        pakwriter::versionedJson(file.identifier, file.version, file.content);
    const game::VersionedJson again = readBytes(written);
    if (!again.ok() || again.identifier != file.identifier || again.version != file.version ||
        !sameJson(again.content, file.content))
        std::abort();
    if (readBytes(written.chopped(1)).ok())
        std::abort();

    const std::optional<QString> name = game::playerName(file.content);
    const QJsonValue stored =
        file.content.toObject().value(u"identity"_s).toObject().value(u"name"_s);
    const bool named = stored.isString() && !stored.toString().isEmpty();
    if (name.has_value() != named || (name && *name != stored.toString()))
        std::abort();
    return 0;
}
