#pragma once

#include "config/option_keys.h"

#include <QString>

// The keys of section "option" of option.ini in the program folder, read and
// written one at a time like the Windows profile functions do.
class SavedSettings {
public:
    explicit SavedSettings(QString iniPath);

    // At most 255 bytes of the stored value; defaultValue when the file, the
    // section or the key is missing. A key present with no value gives "".
    QString ReadSetting(const QString& key, const QString& defaultValue) const;
    // Failures (read-only file, unwritable folder) are silent.
    void WriteSetting(const QString& key, const QString& value);

    // The same for a declared key, in its own section and with its default.
    QString read(const config::OptionKey& key) const;
    QString read(const config::OptionKey& key, const QString& defaultValue) const;
    void write(const config::OptionKey& key, const QString& value);

    const QString& path() const { return m_iniPath; }

private:
    QString readIn(const QString& section, const QString& key, const QString& defaultValue) const;
    void writeIn(const QString& section, const QString& key, const QString& value);

    QString m_iniPath;
};
