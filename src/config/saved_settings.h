#pragma once

#include "config/option_keys.h"

#include <QByteArray>
#include <QString>
#include <optional>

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

    // A path kept in two keys. key holds it in code page 936, as every other
    // reader of option.ini expects; when that code page or the 255 bytes of a
    // value cannot hold it whole ("C:\\Users\\Jörg", Korean or Japanese
    // names), lossless holds it too, percent-encoded UTF-8, and is emptied
    // again once the path fits key. Reading takes lossless when it decodes and
    // still matches what key holds, so a GamePath changed by another program
    // since is not overruled by a stale copy.
    QString readPath(const config::OptionKey& key, const config::OptionKey& lossless) const;
    void writePath(const config::OptionKey& key, const config::OptionKey& lossless,
                   const QString& path);

    const QString& path() const { return m_iniPath; }

private:
    QString readIn(const QString& section, const QString& key, const QString& defaultValue) const;
    // The stored bytes of a key, not cut to the 255 bytes of ReadSetting.
    std::optional<QByteArray> readWhole(const config::OptionKey& key) const;
    void writeIn(const QString& section, const QString& key, const QString& value);

    QString m_iniPath;
};
