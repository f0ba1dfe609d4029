#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DesktopServices;

// What the program relies on in a Starbound installation, in one place: every
// panel takes its paths from here.
namespace game {

// The game-folder box holds this text until a folder is chosen.
inline const QString kFolderPlaceholder = QStringLiteral("点击右侧按钮选择游戏安装目录");
inline const QString kChooseFolderFirst = QStringLiteral("请选择游戏路径！");

// Reads the current game folder (the text of the bottom bar's box).
using ReadGameFolder = std::function<QString()>;

inline bool isChosen(const QString& gameFolder) {
    return gameFolder != kFolderPlaceholder;
}

// The game folder when one is chosen; otherwise tells the user to choose one
// first and gives nothing.
std::optional<QString> chosenFolderOrAsk(const QString& gameFolder, DesktopServices& services);

inline const QString kGameExecutable = QStringLiteral("starbound.exe");
inline const QString kOpenGlExecutable = QStringLiteral("starbound_opengl.exe");
inline const QString kUnpackerExecutable = QStringLiteral("asset_unpacker.exe");
inline const QString kPackerExecutable = QStringLiteral("asset_packer.exe");

// GameFolder\win32\starbound.exe or starbound_opengl.exe.
QString gameExecutablePath(const QString& gameFolder, bool openGl);
// GameFolder\mods: where the game loads MODs from.
QString modsFolder(const QString& gameFolder);
// GameFolder\modsbak: this program's store of disabled MODs.
QString disabledModsFolder(const QString& gameFolder);
// GameFolder\Backup: this program's save backups.
QString backupRoot(const QString& gameFolder);
// GameFolder\player and GameFolder\universe: the save data.
QString playerFolder(const QString& gameFolder);
QString universeFolder(const QString& gameFolder);

// The six paths whose presence, any one, shows a Chinese font or patch MOD.
QStringList chineseFontPaths(const QString& gameFolder);

// The game's version names, newest first.
QStringList versionNames();

} // namespace game
