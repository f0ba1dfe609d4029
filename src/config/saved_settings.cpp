/*
 * Reads and writes option.ini through the ini engine. Section, key and value are converted to code
 * page 936 bytes on the way in and back on the way out, and each value read is cut to 255 bytes.
 * The key-based and name-based entry points all go through readIn and writeIn. readPath and
 * writePath pair the plain value with a percent-encoded UTF-8 copy, so a path code page 936 cannot
 * hold survives. The copy is used only while it still agrees with the plain value.
 */
#include "config/saved_settings.h"

#include "config/ini_profile.h"
#include "platform/files/paths.h"
#include "platform/text/codepage.h"

#include <QStringDecoder>

namespace {
constexpr std::size_t kValueBufferBytes = 255; // a 256-byte buffer with its NUL

// What ReadSetting gives back for a value written as text: the engine's own
// reading (blanks and a pair of quotes trimmed) of its code page 936 bytes.
QString storedForm(const QString& text) {
    // Runs the text through a one-line file and the same cut, so the result equals what readIn
    // would return after writing it. A text that differs after this round trip cannot be kept by
    // the plain key.
    const std::string line = "[v]\r\nv=" + codepage::toCp936(text).toStdString();
    const auto value = ini::readValue(line, "v", "v");
    return codepage::fromCp936(QByteArray::fromStdString(
        ini::cutToBytes(value.value_or(std::string()), kValueBufferBytes)));
}

// Separators stay readable; everything else beyond the unreserved characters
// is encoded, blanks and quotes included, which the profile functions would
// trim from a value's ends.
const QByteArray kKeptAsTheyAre = QByteArrayLiteral("/\\:");

// An empty text, bytes that are not valid UTF-8 after percent-decoding, or an empty path all give
// nothing, and readPath then falls back to the plain value.
std::optional<QString> decodedPath(const QByteArray& stored) {
    if (stored.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder.decode(QByteArray::fromPercentEncoding(stored));
    if (decoder.hasError() || path.isEmpty())
        return std::nullopt;
    return path;
}
} // namespace

SavedSettings::SavedSettings(QString iniPath)
    : m_iniPath(std::move(iniPath)) {}

QString SavedSettings::ReadSetting(const QString& key, const QString& defaultValue) const {
    return readIn(config::kOptionSection, key, defaultValue);
}

void SavedSettings::WriteSetting(const QString& key, const QString& value) {
    writeIn(config::kOptionSection, key, value);
}

QString SavedSettings::read(const config::OptionKey& key) const {
    return readIn(key.section, key.name, key.defaultValue);
}

QString SavedSettings::read(const config::OptionKey& key, const QString& defaultValue) const {
    return readIn(key.section, key.name, defaultValue);
}

void SavedSettings::write(const config::OptionKey& key, const QString& value) {
    writeIn(key.section, key.name, value);
}

QString SavedSettings::readPath(const config::OptionKey& key,
                                const config::OptionKey& lossless) const {
    const QString stored = read(key);
    // The copy wins only if storing it would give exactly the plain value. If the plain key was
    // changed without the copy, the two disagree and the plain value is used.
    if (const auto whole = readWhole(lossless))
        if (const auto path = decodedPath(*whole); path && storedForm(*path) == stored)
            return *path;
    return stored;
}

void SavedSettings::writePath(const config::OptionKey& key, const config::OptionKey& lossless,
                              const QString& path) {
    write(key, path);
    // A path such as "C:\Games\x y" is kept as "C:\Games\x%20y". A path that survives the round
    // trip needs no copy: a stale non-empty copy is cleared, and an absent or empty one is left
    // unwritten.
    if (storedForm(path) != path)
        writeIn(lossless.section, lossless.name,
                QString::fromLatin1(path.toUtf8().toPercentEncoding(kKeptAsTheyAre)));
    else if (const auto whole = readWhole(lossless); whole && !whole->isEmpty())
        writeIn(lossless.section, lossless.name, QString());
}

// Unlike readIn, this applies no 255-byte cut and no code page decoding, since the copy is written
// as percent-encoded ASCII and may be longer.
std::optional<QByteArray> SavedSettings::readWhole(const config::OptionKey& key) const {
    const auto value = ini::readProfileString(files::toFsPath(m_iniPath),
                                              codepage::toCp936(key.section).toStdString(),
                                              codepage::toCp936(key.name).toStdString());
    if (!value)
        return std::nullopt;
    return QByteArray::fromStdString(*value);
}

QString SavedSettings::readIn(const QString& section, const QString& key,
                              const QString& defaultValue) const {
    const auto value =
        ini::readProfileString(files::toFsPath(m_iniPath), codepage::toCp936(section).toStdString(),
                               codepage::toCp936(key).toStdString());
    // The default is used only when the key is missing or has no "="; a present empty value reads
    // as empty.
    if (!value)
        return defaultValue;
    return codepage::fromCp936(
        QByteArray::fromStdString(ini::cutToBytes(*value, kValueBufferBytes)));
}

void SavedSettings::writeIn(const QString& section, const QString& key, const QString& value) {
    ini::writeProfileString(files::toFsPath(m_iniPath), codepage::toCp936(section).toStdString(),
                            codepage::toCp936(key).toStdString(),
                            codepage::toCp936(value).toStdString());
}
