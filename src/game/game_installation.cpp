#include "game/game_installation.h"

#include "platform/desktop_services.h"
#include "platform/paths.h"

namespace game {

std::optional<QString> chosenFolderOrAsk(const QString& gameFolder, DesktopServices& services) {
    if (isChosen(gameFolder))
        return gameFolder;
    services.ShowMessage(kChooseFolderFirst);
    return std::nullopt;
}

QString gameExecutablePath(const QString& gameFolder, bool openGl) {
    return paths::join(paths::join(gameFolder, QStringLiteral("win32")),
                       openGl ? kOpenGlExecutable : kGameExecutable);
}

QString modsFolder(const QString& gameFolder) {
    return paths::join(gameFolder, QStringLiteral("mods"));
}

QString disabledModsFolder(const QString& gameFolder) {
    return paths::join(gameFolder, QStringLiteral("modsbak"));
}

QString backupRoot(const QString& gameFolder) {
    return paths::join(gameFolder, QStringLiteral("Backup"));
}

QString playerFolder(const QString& gameFolder) {
    return paths::join(gameFolder, QStringLiteral("player"));
}

QString universeFolder(const QString& gameFolder) {
    return paths::join(gameFolder, QStringLiteral("universe"));
}

QStringList chineseFontPaths(const QString& gameFolder) {
    const QString mods = modsFolder(gameFolder);
    return {
        paths::join(mods, QStringLiteral("中文字体.modpak")),
        paths::join(mods, QStringLiteral("[中文字体].modpak")),
        paths::join(paths::join(mods, QStringLiteral("中文字体")), QStringLiteral("ttf.modinfo")),
        paths::join(paths::join(mods, QStringLiteral("[中文字体]")), QStringLiteral("ttf.modinfo")),
        paths::join(paths::join(mods, QStringLiteral("游戏汉化补丁")),
                    QStringLiteral("GAME-CN.modinfo")),
        paths::join(paths::join(mods, QStringLiteral("[游戏汉化补丁]")),
                    QStringLiteral("GAME-CN.modinfo")),
    };
}

QStringList versionNames() {
    return {
        QStringLiteral("Beta v. Enraged Koala"),   QStringLiteral("Beta v. Furious Koala"),
        QStringLiteral("Beta v. Angry Koala"),     QStringLiteral("Beta v. Offended Koala"),
        QStringLiteral("Beta v. Indignant Koala"), QStringLiteral("Beta v. Frustrated Koala"),
        QStringLiteral("Beta v. Annoyed Koala"),   QStringLiteral("Beta v. Irritated Koala"),
        QStringLiteral("Beta v. Perturbed Koala"),
    };
}

} // namespace game
