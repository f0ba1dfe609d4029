// The MOD maker's checks and .modinfo text on any fields (UTF-16 as typed,
// lone surrogates included): the Chinese-character test, taken character by
// character, agrees with the code page 936 encoding of the whole text, and the
// .modinfo stays valid JSON that gives back every quoted value; the
// _metadata of today's game is read by the game's own reading of JSON and
// gives back every field and the required MODs.

#include "game/mod_metadata.h"
#include "modmaker/modinfo.h"
#include "platform/text/codepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString consumeText(FuzzedDataProvider& input) {
    const std::size_t units = input.ConsumeIntegralInRange<std::size_t>(0, 24);
    const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(units * 2);
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(bytes[i] | bytes[i + 1] << 8));
    return text;
}

// Walks the encoding of the whole text: 0x81 to 0xFE open a double-byte
// character; every other byte (0x80 and 0xFF included) stands alone.
bool encodesWithADoubleByte(const QString& text) {
    for (const char byte : codepage::toCp936(text)) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x81 && value <= 0xFE)
            return true;
    }
    return false;
}

// The _metadata of the fields, read as the game reads it, holds them all.
void checkMetadata(const modmaker::ModFields& fields) {
    for (const QString& value :
         {fields.folderName, fields.modName, fields.author, fields.modVersion, fields.description,
          fields.supportUrl, fields.dependencies})
        if (!QStringView(value).isValidUtf16())
            return;
    const auto metadata = game::parseModMetadata(modmaker::metadataFileContent(fields));
    if (!metadata || metadata->name != modmaker::todaysModName(fields) ||
        metadata->friendlyName != fields.modName || metadata->author != fields.author ||
        metadata->version != fields.modVersion || metadata->description != fields.description ||
        metadata->link != fields.supportUrl ||
        metadata->requiredMods != modmaker::requiredModNames(fields.dependencies) ||
        !metadata->wrongTypes.isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    modmaker::ModFields fields;
    for (QString* field : {&fields.folderName, &fields.modName, &fields.gameVersion, &fields.path,
                           &fields.dependencies, &fields.author, &fields.modVersion,
                           &fields.description, &fields.supportUrl})
        *field = consumeText(input);

    for (const QString& text : {fields.modName, fields.description})
        if (modmaker::containsChinese(text) != encodesWithADoubleByte(text))
            std::abort();

    checkMetadata(fields);

    modmaker::ModFields checked = fields;
    const QString failed = modmaker::firstFailedCheck(checked);
    // Fields that pass the checks are written one byte per character.
    if (failed.isEmpty() &&
        (checked.path.isEmpty() || encodesWithADoubleByte(modmaker::modinfoText(checked))))
        std::abort();

    // The dependencies go in as the user wrote them; every other value must
    // come back from the JSON as typed.
    modmaker::ModFields quoted = fields;
    quoted.dependencies.clear();
    bool wellFormed = true;
    for (const QString& value : {quoted.modName, quoted.gameVersion, quoted.path, quoted.author,
                                 quoted.modVersion, quoted.description, quoted.supportUrl})
        wellFormed = wellFormed && QStringView(value).isValidUtf16();
    if (!wellFormed)
        return 0;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(modmaker::modinfoText(quoted).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        std::abort();
    const QJsonObject object = document.object();
    const std::pair<const char16_t*, const QString*> values[] = {
        {u"name", &quoted.modName},
        {u"version", &quoted.gameVersion},
        {u"path", &quoted.path},
        {u"modauthor", &quoted.author},
        {u"modversion", &quoted.modVersion},
        {u"moddescription", &quoted.description},
        {u"modsupporturl", &quoted.supportUrl}};
    for (const auto& [key, value] : values) {
        // Qt's JSON reader drops a U+FEFF that opens a string without escapes;
        // the file keeps it.
        const QString read = object.value(QString::fromUtf16(key)).toString();
        if (read != *value && !(value->startsWith(QChar(0xFEFF)) && read == value->mid(1)))
            std::abort();
    }
    if (!object.value(QStringLiteral("dependencies")).toArray().isEmpty())
        std::abort();
    return 0;
}
