#include "game/game_installation.h"

#include <QDir>
#include <QSettings>

namespace game {

// Steam records where it installed the game in its uninstall entry; the key is
// under WOW6432Node because Steam is a 32-bit program, so the 64-bit view is
// read to find it there whatever this program's own width.
QString registeredInstallLocation() {
    const QSettings entry(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\"
                                         "Windows\\CurrentVersion\\Uninstall\\Steam App 211820"),
                          QSettings::Registry64Format);
    return QDir::toNativeSeparators(entry.value(QStringLiteral("InstallLocation")).toString());
}

// GOG Galaxy and GOG's installers record each game under its product id
// (Starbound's is 1452598881); GOG's tools are 32-bit too.
QString registeredGogLocation() {
    const QSettings entry(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1452598881"),
        QSettings::Registry64Format);
    return QDir::toNativeSeparators(entry.value(QStringLiteral("path")).toString());
}

// Steam keeps its own folder, wherever the player installed it, for the
// user; written with forward slashes.
QString registeredSteamFolder() {
    const QSettings steam(QStringLiteral("HKEY_CURRENT_USER\\Software\\Valve\\Steam"),
                          QSettings::NativeFormat);
    return QDir::toNativeSeparators(steam.value(QStringLiteral("SteamPath")).toString());
}

} // namespace game
