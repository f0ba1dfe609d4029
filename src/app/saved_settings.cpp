/*
 * Reads and writes single values of the "option" section of one ini file, whose path is fixed at
 * construction. Keys and values are converted to and from CP936 bytes around each profile call.
 */
#include "app/saved_settings.h"

#include "app/ini_profile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {
constexpr std::string_view kSection = "option";
constexpr std::size_t kValueBufferBytes = 255; // a 256-byte buffer with its NUL
} // namespace

SavedSettings::SavedSettings(QString iniPath)
    : m_iniPath(std::move(iniPath)) {}

QString SavedSettings::ReadSetting(const QString& key, const QString& defaultValue) const {
    const auto value = ini::readProfileString(paths::toFsPath(m_iniPath), kSection,
                                              codepage::toCp936(key).toStdString());
    // A key absent from the file gives the caller's default, not an empty string.
    if (!value)
        return defaultValue;
    // The cut counts encoded CP936 bytes, not characters, and it is done before decoding.
    return codepage::fromCp936(
        QByteArray::fromStdString(ini::cutToBytes(*value, kValueBufferBytes)));
}

// Each call writes straight to the file; nothing is cached and no result is returned.
void SavedSettings::WriteSetting(const QString& key, const QString& value) const {
    ini::writeProfileString(paths::toFsPath(m_iniPath), kSection,
                            codepage::toCp936(key).toStdString(),
                            codepage::toCp936(value).toStdString());
}
