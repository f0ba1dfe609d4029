#include "game/game_installation.h"

#include "platform/desktop_services.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <initializer_list>

using namespace Qt::StringLiterals;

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
    return chineseFontPathsIn(modsFolder(gameFolder));
}

QStringList chineseFontPathsIn(const QString& mods) {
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

namespace {

const QString kTodayGameName = u"starbound"_s;
const QString kTodayServerName = u"starbound_server"_s;
const QString kServerExecutable = u"starbound_server.exe"_s;
const QString kBootFileName = u"sbinit.config"_s;
const QStringList kPlatformFolders{u"win64"_s, u"win32"_s, u"linux"_s, u"osx"_s};
const QString kMacBundle = u"Starbound.app"_s;

QString under(const QString& folder, std::initializer_list<QString> names) {
    QString path = folder;
    for (const QString& name : names)
        path = paths::join(path, name);
    return path;
}

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

bool isFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

// A Windows program starts with the two bytes "MZ"; no other system runs it.
bool isWindowsProgram(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

QString cleaned(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

QString folderAbove(const QString& folder, int levels) {
    QString path = QDir::fromNativeSeparators(folder);
    for (int level = 0; level < levels; ++level)
        path += u"/.."_s;
    return cleaned(path);
}

QString nameOf(const QString& folder) {
    return QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(folder))).fileName();
}

// The boot file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kLargestBootFile = 1 << 20;

BootSettings readBootSettings(const QString& platformFolder) {
    QFile file(paths::join(platformFolder, kBootFileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestBootFile)
        return shippedBootSettings();
    return parseBootSettings(file.readAll());
}

// The first existing of the candidates; the first when none exists.
AssetTool firstTool(const QStringList& candidates, const QString& processName) {
    for (const QString& path : candidates)
        if (isFile(path))
            return {path, processName, true};
    return {candidates.first(), processName, false};
}

} // namespace

Platform hostPlatform() {
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

LayoutSigns signsIn(const QString& folder) {
    LayoutSigns signs;
    signs.win64Game = isFile(under(folder, {u"win64"_s, kGameExecutable}));
    signs.linuxGame = isFile(under(folder, {u"linux"_s, kTodayGameName}));
    signs.linuxClientScript = isFile(under(folder, {u"linux"_s, u"run-client.sh"_s}));
    signs.macBundle = isFolder(under(folder, {u"osx"_s, kMacBundle}));
    for (const QString& platformFolder : kPlatformFolders)
        signs.bootFile = signs.bootFile || isFile(under(folder, {platformFolder, kBootFileName}));
    signs.storage = isFolder(paths::join(folder, u"storage"_s));
    signs.openGlGame = isFile(under(folder, {u"win32"_s, kOpenGlExecutable}));
    signs.rootSaves =
        isFolder(paths::join(folder, u"player"_s)) || isFolder(paths::join(folder, u"universe"_s));
    return signs;
}

std::optional<Layout> recognisedLayout(const LayoutSigns& signs) {
    if (signs.win64Game || signs.linuxGame || signs.linuxClientScript || signs.macBundle ||
        signs.bootFile || signs.storage)
        return Layout::Today;
    if (signs.openGlGame || signs.rootSaves)
        return Layout::Beta2014;
    return std::nullopt;
}

int levelsAboveRoot(const QString& folderName) {
    for (const QString& platformFolder : kPlatformFolders)
        if (folderName.compare(platformFolder, Qt::CaseInsensitive) == 0)
            return 1;
    if (folderName.compare(kMacBundle, Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

BootSettings shippedBootSettings() {
    return {u"../storage/"_s, {u"../assets/"_s, u"../mods/"_s}};
}

QByteArray withoutComments(const QByteArray& json) {
    QByteArray text = json;
    enum class In { Code, String, LineComment, BlockComment } in = In::Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (in) {
        case In::Code:
            if (c == '"') {
                in = In::String;
            } else if (c == '/' && (next == '/' || next == '*')) {
                in = next == '/' ? In::LineComment : In::BlockComment;
                text[i] = ' ';
                text[++i] = ' ';
            }
            break;
        case In::String:
            if (c == '\\')
                ++i; // the escaped character, a quote included
            else if (c == '"')
                in = In::Code;
            break;
        case In::LineComment:
            if (c == '\n' || c == '\r')
                in = In::Code;
            else
                text[i] = ' ';
            break;
        case In::BlockComment:
            if (c == '*' && next == '/') {
                text[i] = ' ';
                text[++i] = ' ';
                in = In::Code;
            } else if (c != '\n' && c != '\r') {
                text[i] = ' ';
            }
            break;
        }
    }
    return text;
}

BootSettings parseBootSettings(const QByteArray& text) {
    BootSettings settings = shippedBootSettings();
    QByteArray json = withoutComments(text);
    if (json.startsWith("\xEF\xBB\xBF")) // a byte-order mark, as Notepad writes it
        json.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return settings;
    const QJsonObject object = document.object();
    if (const QJsonValue storage = object.value(u"storageDirectory"_s); storage.isString())
        settings.storageDirectory = storage.toString();
    if (const QJsonValue assets = object.value(u"assetDirectories"_s); assets.isArray()) {
        QStringList folders;
        for (const QJsonValue folder : assets.toArray()) {
            if (!folder.isString())
                return {settings.storageDirectory, shippedBootSettings().assetDirectories};
            folders << folder.toString();
        }
        settings.assetDirectories = folders;
    }
    return settings;
}

QString resolveBootPath(const QString& baseFolder, const QString& path) {
    QString relative = path;
    relative.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(relative))
        return cleaned(relative);
    return cleaned(QDir::fromNativeSeparators(baseFolder) + u'/' + relative);
}

QString AssetTool::folder() const {
    if (path.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QFileInfo(path).path());
}

QStringList defaultInstallFolders(Platform platform, const QString& home,
                                  const QString& registryLocation) {
    const QString steamGame = u"steamapps/common/Starbound"_s;
    switch (platform) {
    case Platform::Windows: {
        QStringList folders;
        if (!registryLocation.isEmpty())
            folders << registryLocation;
        folders << u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound"_s;
        return folders;
    }
    case Platform::Linux:
        return {QDir::toNativeSeparators(home + u"/.local/share/Steam/"_s + steamGame),
                QDir::toNativeSeparators(home + u"/GOG Games/Starbound/game"_s)};
    case Platform::MacOS:
        return {
            QDir::toNativeSeparators(home + u"/Library/Application Support/Steam/"_s + steamGame)};
    }
    return {};
}

QString firstDefaultInstallFolder() {
    for (const QString& folder :
         defaultInstallFolders(hostPlatform(), QDir::homePath(), registeredInstallLocation()))
        if (isFolder(folder))
            return cleaned(folder);
    return QString();
}

Installation Installation::read(const QString& chosenFolder, Platform platform) {
    Installation installation;
    installation.m_platform = platform;
    installation.m_root = chosenFolder;
    std::optional<Layout> layout = recognisedLayout(signsIn(chosenFolder));
    if (!layout) {
        // A platform folder or the bundle picked in place of the game root.
        if (const int levels = levelsAboveRoot(nameOf(chosenFolder)); levels > 0) {
            const QString above = folderAbove(chosenFolder, levels);
            if ((layout = recognisedLayout(signsIn(above))))
                installation.m_root = above;
        }
    }
    installation.m_layout = layout.value_or(Layout::Beta2014);
    if (installation.m_layout == Layout::Today)
        installation.readToday();
    else
        installation.readBeta2014();
    installation.m_launch.present = isFile(installation.m_launch.program);
    installation.m_openGlLaunch.present = isFile(installation.m_openGlLaunch.program);
    return installation;
}

void Installation::readBeta2014() {
    m_platformFolder = paths::join(m_root, u"win32"_s);
    const bool foreign = m_platform != Platform::Windows;
    const QString game = gameExecutablePath(m_root, false);
    const QString openGlGame = gameExecutablePath(m_root, true);
    m_launch = {game, QString(), kGameExecutable, foreign && isWindowsProgram(game)};
    m_openGlLaunch = {openGlGame, QString(), kOpenGlExecutable,
                      foreign && isWindowsProgram(openGlGame)};
    // The beta's tools are not taken from its folder: the program brings its own.
    m_unpacker = {QString(), kUnpackerExecutable};
    m_packer = {QString(), kPackerExecutable};
    m_player = game::playerFolder(m_root);
    m_universe = game::universeFolder(m_root);
    m_mods = game::modsFolder(m_root);
    m_assetFolders = {m_mods};
}

void Installation::readToday() {
    const QString win64Game = under(m_root, {u"win64"_s, kGameExecutable});
    const QString win32Game = under(m_root, {u"win32"_s, kGameExecutable});
    const bool windowsGame = isFile(win64Game) || isFile(win32Game);
    switch (m_platform) {
    case Platform::Windows: {
        const QString game = isFile(win64Game) || !isFile(win32Game) ? win64Game : win32Game;
        m_platformFolder = QDir::toNativeSeparators(QFileInfo(game).path());
        m_launch = {game, m_platformFolder, kGameExecutable, false};
        // The 64-bit folder ships without the tools; a copy there is taken too.
        m_unpacker = firstTool({under(m_root, {u"win32"_s, kUnpackerExecutable}),
                                under(m_root, {u"win64"_s, kUnpackerExecutable})},
                               kUnpackerExecutable);
        m_packer = firstTool({under(m_root, {u"win32"_s, kPackerExecutable}),
                              under(m_root, {u"win64"_s, kPackerExecutable})},
                             kPackerExecutable);
        break;
    }
    case Platform::Linux: {
        m_platformFolder = paths::join(m_root, u"linux"_s);
        // The script sets the library path the game needs, then runs it.
        const QString script = paths::join(m_platformFolder, u"run-client.sh"_s);
        const QString binary = paths::join(m_platformFolder, kTodayGameName);
        const bool linuxGame = isFile(script) || isFile(binary);
        m_launch = {isFile(script) || !isFile(binary) ? script : binary, m_platformFolder,
                    kTodayGameName, !linuxGame && windowsGame};
        m_unpacker =
            firstTool({paths::join(m_platformFolder, u"asset_unpacker"_s)}, u"asset_unpacker"_s);
        m_packer = firstTool({paths::join(m_platformFolder, u"asset_packer"_s)}, u"asset_packer"_s);
        break;
    }
    case Platform::MacOS: {
        m_platformFolder = paths::join(m_root, u"osx"_s);
        const QString bundle = paths::join(m_platformFolder, kMacBundle);
        // The bundle's own executable, so that the started process is the game.
        m_launch = {under(bundle, {u"Contents"_s, u"MacOS"_s, kTodayGameName}), m_platformFolder,
                    kTodayGameName, !isFolder(bundle) && windowsGame};
        m_unpacker =
            firstTool({paths::join(m_platformFolder, u"asset_unpacker"_s)}, u"asset_unpacker"_s);
        m_packer = firstTool({paths::join(m_platformFolder, u"asset_packer"_s)}, u"asset_packer"_s);
        break;
    }
    }
    m_openGlLaunch = m_launch;

    const BootSettings boot = readBootSettings(m_platformFolder);
    m_storage = resolveBootPath(m_platformFolder, boot.storageDirectory);
    m_player = paths::join(m_storage, u"player"_s);
    m_universe = paths::join(m_storage, u"universe"_s);
    const QString gameAssets = resolveBootPath(m_root, u"assets"_s);
    const Qt::CaseSensitivity caseOfNames =
        m_platform == Platform::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    m_assetFolders.clear();
    m_mods.clear();
    for (const QString& folder : boot.assetDirectories) {
        m_assetFolders << resolveBootPath(m_platformFolder, folder);
        if (m_mods.isEmpty() && m_assetFolders.last().compare(gameAssets, caseOfNames) != 0)
            m_mods = m_assetFolders.last();
    }
    if (m_mods.isEmpty())
        m_mods = resolveBootPath(m_root, u"mods"_s);
}

LaunchCommand Installation::launch(bool openGl) const {
    return openGl ? m_openGlLaunch : m_launch;
}

QStringList Installation::gameProcessNames() const {
    if (m_layout == Layout::Beta2014)
        return {kGameExecutable, kOpenGlExecutable};
    if (m_platform == Platform::Windows)
        return {kGameExecutable};
    // A Windows game run through Wine or Proton shows under its Windows name.
    return {kTodayGameName, kGameExecutable};
}

QStringList Installation::processesUsingSaves() const {
    QStringList names = gameProcessNames();
    if (m_layout == Layout::Today && m_platform != Platform::Windows)
        names << kTodayServerName;
    names << kServerExecutable;
    return names;
}

QString Installation::disabledModsFolder() const {
    return game::disabledModsFolder(m_root);
}

QString Installation::backupRoot() const {
    return game::backupRoot(m_root);
}

QStringList Installation::chineseFontPaths() const {
    return chineseFontPathsIn(m_mods);
}

} // namespace game
