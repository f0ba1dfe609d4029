#pragma once

#include <QString>
#include <array>

// Every key of option.ini, declared once: its section, its name and the value
// read when the file, the section or the key is missing.
namespace config {

struct OptionKey {
    QString section;
    QString name;
    QString defaultValue;
};

inline const QString kOptionSection = QStringLiteral("option");

// Server's default is the probe host, which the build fixes; its owner reads
// the key with that host instead of this empty text.
inline const OptionKey kServer{kOptionSection, QStringLiteral("Server"), QString()};
inline const OptionKey kGamePath{kOptionSection, QStringLiteral("GamePath"),
                                 QStringLiteral("点击右侧按钮选择游戏安装目录")};
// GamePath without loss (percent-encoded UTF-8) when code page 936 cannot
// hold the path; empty or absent otherwise (SavedSettings::writePath).
inline const OptionKey kGamePathUtf8{kOptionSection, QStringLiteral("GamePathUtf8"), QString()};
// Named the opposite way to its meaning: "1" means no news at start-up.
inline const OptionKey kShowNew{kOptionSection, QStringLiteral("ShowNew"), QStringLiteral("0")};
inline const OptionKey kLowerPriority{kOptionSection, QStringLiteral("LowerPriority"),
                                      QStringLiteral("0")};
inline const OptionKey kOpengl{kOptionSection, QStringLiteral("Opengl"), QStringLiteral("1")};
inline const OptionKey kWeb{kOptionSection, QStringLiteral("Web"), QStringLiteral("0")};
// The chat tool's one-time reminders, read and written on each click.
inline const OptionKey kFontReminder{kOptionSection, QStringLiteral("TTF"), QStringLiteral("0")};
inline const OptionKey kSecurityReminder{kOptionSection, QStringLiteral("NMR"),
                                         QStringLiteral("0")};

// Backups of the saves before each launch, and how many of them are kept;
// read at each launch and written when the backup panel's box changes.
inline const OptionKey kAutoBackup{kOptionSection, QStringLiteral("AutoBackup"),
                                   QStringLiteral("0")};
inline const OptionKey kAutoBackupKeep{kOptionSection, QStringLiteral("AutoBackupKeep"),
                                       QStringLiteral("5")};

// The keys held in the window's controls, in the order the start-up reads
// them and the closing writes them.
inline const std::array<const OptionKey*, 6> kWindowKeys = {&kServer,        &kGamePath, &kShowNew,
                                                            &kLowerPriority, &kOpengl,   &kWeb};

} // namespace config
