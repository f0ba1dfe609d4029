#include "config/saved_settings.h"

#include "config/ini_profile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {
constexpr std::size_t kValueBufferBytes = 255; // a 256-byte buffer with its NUL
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

QString SavedSettings::readIn(const QString& section, const QString& key,
                              const QString& defaultValue) const {
    const auto value =
        ini::readProfileString(paths::toFsPath(m_iniPath), codepage::toCp936(section).toStdString(),
                               codepage::toCp936(key).toStdString());
    if (!value)
        return defaultValue;
    return codepage::fromCp936(
        QByteArray::fromStdString(ini::cutToBytes(*value, kValueBufferBytes)));
}

void SavedSettings::writeIn(const QString& section, const QString& key, const QString& value) {
    ini::writeProfileString(paths::toFsPath(m_iniPath), codepage::toCp936(section).toStdString(),
                            codepage::toCp936(key).toStdString(),
                            codepage::toCp936(value).toStdString());
}
