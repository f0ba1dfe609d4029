#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DesktopServices;

// What the program relies on in a Starbound installation, in one place: every
// panel takes its paths and process names from here.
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

// The 2014 beta's layout, on its game folder.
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
QStringList chineseFontPathsIn(const QString& modsFolder);

// The game's version names, newest first.
QStringList versionNames();

// The two layouts a game folder can have: the 2014 beta's (win32 executables,
// saves at the root, MODs as folders and .modpak files) and the one of every
// release since 1.0 (a folder per platform, saves in storage, MODs as folders
// and .pak files).
enum class Layout { Beta2014, Today };

// The system whose game an installation starts; the program's own by default.
enum class Platform { Windows, Linux, MacOS };
Platform hostPlatform();

// What a folder, read as a game root, holds that tells the layouts apart.
struct LayoutSigns {
    bool win64Game = false;         // win64/starbound.exe
    bool linuxGame = false;         // linux/starbound
    bool linuxClientScript = false; // linux/run-client.sh
    bool macBundle = false;         // osx/Starbound.app
    bool bootFile = false;          // sbinit.config in win64, win32, linux or osx
    bool storage = false;           // storage
    bool openGlGame = false;        // win32/starbound_opengl.exe
    bool rootSaves = false;         // player or universe at the root
};
LayoutSigns signsIn(const QString& folder);

// Today's layout when any of its signs shows, even beside the 2014 ones (an
// updated game keeps the old saves at the root); the 2014 layout when only its
// own show; nothing when the folder shows neither.
std::optional<Layout> recognisedLayout(const LayoutSigns& signs);

// How far above a picked folder of this name the game root lies: one level
// for a platform folder, two for the macOS bundle, none for anything else.
int levelsAboveRoot(const QString& folderName);

// The values of sbinit.config the program uses; relative paths are relative
// to the folder of the game's executable.
struct BootSettings {
    QString storageDirectory;
    QStringList assetDirectories;
};
// The values the game ships with on every platform.
BootSettings shippedBootSettings();
// sbinit.config is JSON that may hold // and /* */ comments. A file that is
// not such an object gives the shipped values, and so does each value that is
// missing or of the wrong kind.
BootSettings parseBootSettings(const QByteArray& text);
// The text with every comment outside a string replaced by blanks.
QByteArray withoutComments(const QByteArray& json);
// A path of sbinit.config made whole: either separator is taken, a relative
// path is taken from baseFolder, and the result has native separators.
QString resolveBootPath(const QString& baseFolder, const QString& path);

// How the game is started.
struct LaunchCommand {
    QString program;
    QString workingFolder; // empty: the program starts where this program runs
    // The processes that get the lower priority go by this name.
    QString processName;
    // Only a Windows game is there, and this system cannot start it.
    bool windowsOnly = false;
    // The program is there, as far as reading the folder could tell.
    bool present = false;
};

// One of the game's own asset tools.
struct AssetTool {
    QString path; // where it lies, or would lie; empty when the layout has none
    QString processName;
    bool found = false;
    QString folder() const;
};

// The places where Steam and GOG install the game on the platform, in the
// order they are tried; registryLocation is the location Windows records for
// the Steam game, or empty.
QStringList defaultInstallFolders(Platform platform, const QString& home,
                                  const QString& registryLocation);
// Windows: the InstallLocation of the Steam game's uninstall entry in the
// registry; elsewhere, and when there is none, empty.
QString registeredInstallLocation();
// The first default install folder that exists on this machine, or empty.
QString firstDefaultInstallFolder();

// A game installation as read from a chosen folder: its layout and every path
// and process name the panels use. Reading never fails: a folder that shows
// no sign of either layout is taken as a 2014 folder, so paths come out as
// they always did.
class Installation {
public:
    static Installation read(const QString& chosenFolder, Platform platform = hostPlatform());

    Layout layout() const { return m_layout; }
    Platform platform() const { return m_platform; }
    // The game root: the chosen folder, or the root above a chosen platform
    // folder or macOS bundle.
    QString root() const { return m_root; }
    // The folder of the game's executable: win32 for the 2014 layout; win64
    // (or win32 when only that holds the game), linux or osx today.
    QString platformFolder() const { return m_platformFolder; }

    // The 2014 layout starts the renderer the option chooses; today's game
    // has one renderer, and the option is not asked.
    LaunchCommand launch(bool openGl) const;
    // The names the game runs under.
    QStringList gameProcessNames() const;
    // The game and its server, which writes the same universe and loads the
    // same MODs: while one of these runs, saves and MODs are not touched.
    QStringList processesUsingSaves() const;
    AssetTool unpacker() const { return m_unpacker; }
    AssetTool packer() const { return m_packer; }

    // Today: the storageDirectory of sbinit.config; the 2014 layout has none.
    QString storageFolder() const { return m_storage; }
    QString playerFolder() const { return m_player; }
    QString universeFolder() const { return m_universe; }
    // Where the game loads MODs from that this program manages: today the
    // first asset directory of sbinit.config other than the game's own assets.
    QString modsFolder() const { return m_mods; }
    // Every folder the game loads assets from, in its order (the 2014 layout:
    // mods alone).
    QStringList assetFolders() const { return m_assetFolders; }
    // The program's own folders, at the game root in both layouts.
    QString disabledModsFolder() const;
    QString backupRoot() const;
    // The 2014 layout's six font MOD paths in its MOD folder; today's game
    // knows no such names (see font_mods.h).
    QStringList chineseFontPaths() const;

private:
    void readBeta2014();
    void readToday();

    Layout m_layout = Layout::Beta2014;
    Platform m_platform = Platform::Windows;
    QString m_root;
    QString m_platformFolder;
    LaunchCommand m_launch;
    LaunchCommand m_openGlLaunch; // the 2014 layout's second renderer
    AssetTool m_unpacker;
    AssetTool m_packer;
    QString m_storage;
    QString m_player;
    QString m_universe;
    QString m_mods;
    QStringList m_assetFolders;
};

} // namespace game
