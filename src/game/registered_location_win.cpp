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

} // namespace game
