/*
 * Turns a chosen folder into an Installation. signsIn checks fixed paths, recognisedLayout picks
 * the layout from them, and recognisedRoot also tries the root above a platform folder or bundle
 * and a "game" subfolder. Installation::read then fills every path in one of two ways.
 * readBeta2014 takes them from fixed names at the root. readToday finds the platform's executable
 * and tools, then takes the storage and asset folders from sbinit.config through readBootSettings
 * and resolveBootPath. Apart from reading, defaultInstallFolders lists candidate folders from the
 * Steam folders, the libraries their libraryfolders.vdf names, and GOG's folders;
 * firstDefaultInstallFolder takes the first of these that exists.
 */
#include "game/game_installation.h"

#include "game/mod_metadata.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/processes.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace game {

// The path is built below win32 on every platform; readBeta2014 uses it for both renderers.
QString gameExecutablePath(const QString& gameFolder, bool openGl) {
    return files::join(files::join(gameFolder, QStringLiteral("win32")),
                       openGl ? kOpenGlExecutable : kGameExecutable);
}

QString modsFolder(const QString& gameFolder) {
    return files::join(gameFolder, QStringLiteral("mods"));
}

QString disabledModsFolder(const QString& gameFolder) {
    return files::join(gameFolder, QStringLiteral("modsbak"));
}

QString backupRoot(const QString& gameFolder) {
    return files::join(gameFolder, QStringLiteral("Backup"));
}

QString playerFolder(const QString& gameFolder) {
    return files::join(gameFolder, QStringLiteral("player"));
}

QString universeFolder(const QString& gameFolder) {
    return files::join(gameFolder, QStringLiteral("universe"));
}

QStringList chineseFontPaths(const QString& gameFolder) {
    // These are the same six names as chineseFontPathsIn, taken in the root's mods folder;
    // Installation::chineseFontPaths uses its own MOD folder instead.
    return chineseFontPathsIn(modsFolder(gameFolder));
}

QStringList chineseFontPathsIn(const QString& mods) {
    return {
        files::join(mods, QStringLiteral("中文字体.modpak")),
        files::join(mods, QStringLiteral("[中文字体].modpak")),
        files::join(files::join(mods, QStringLiteral("中文字体")), QStringLiteral("ttf.modinfo")),
        files::join(files::join(mods, QStringLiteral("[中文字体]")), QStringLiteral("ttf.modinfo")),
        files::join(files::join(mods, QStringLiteral("游戏汉化补丁")),
                    QStringLiteral("GAME-CN.modinfo")),
        files::join(files::join(mods, QStringLiteral("[游戏汉化补丁]")),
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

// Joins each name in turn below folder, so under("/g", {"linux", "starbound"}) gives
// /g/linux/starbound as files::join writes it.
QString under(const QString& folder, std::initializer_list<QString> names) {
    QString path = folder;
    for (const QString& name : names)
        path = files::join(path, name);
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
    // A file that cannot be opened, or that holds fewer than two bytes, does not count as a
    // Windows program, so a missing executable is never taken for one.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

QString cleaned(const QString& path) {
    // Converts to forward slashes before cleanPath so that backslashed input is cleaned too, then
    // converts back to the platform's separators.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

QString folderAbove(const QString& folder, int levels) {
    // Appends ".." once per level and lets cleaned collapse them: "/g/Starbound/osx/Starbound.app"
    // with 2 levels becomes "/g/Starbound".
    QString path = QDir::fromNativeSeparators(folder);
    for (int level = 0; level < levels; ++level)
        path += u"/.."_s;
    return cleaned(path);
}

QString nameOf(const QString& folder) {
    // cleanPath drops a trailing separator first, so "C:/Starbound/win64/" still gives win64
    // rather than an empty name.
    return QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(folder))).fileName();
}

// The boot file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kLargestBootFile = 1 << 20;

// A boot file that cannot be opened leaves the shipped values, as before: the
// folder may be a copy without one. One that is there is read as the game
// reads it.
BootSettings readBootSettings(const QString& platformFolder) {
    const QString path = files::join(platformFolder, kBootFileName);
    QFile file(path);
    // Opening also fails when no file is there at all, which is why this case reports no problem.
    if (!file.open(QIODevice::ReadOnly))
        return shippedBootSettings();
    // An oversized file is reported as a problem with no line and no key, and the shipped values
    // stand in; the path is filled in just below for both kinds of problem.
    BootSettings settings =
        file.size() > kLargestBootFile
            ? BootSettings{shippedBootSettings().storageDirectory,
                           shippedBootSettings().assetDirectories, BootFileProblem{}}
            : parseBootSettings(file.readAll());
    if (settings.problem)
        settings.problem->path = path;
    return settings;
}

// The first existing of the candidates; the first when none exists.
AssetTool firstTool(const QStringList& candidates, const QString& processName) {
    // Candidates are tried in order. When none exists, the tool still gets the first candidate's
    // path with found false, so its expected place can be shown; every caller passes at least one
    // candidate.
    for (const QString& path : candidates)
        if (isFile(path))
            return {path, processName, true};
    return {candidates.first(), processName, false};
}

} // namespace

Platform hostPlatform() {
#if defined(Q_OS_WIN)
    // Decided at compile time; every system other than Windows and macOS is treated as Linux.
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

LayoutSigns signsIn(const QString& folder) {
    LayoutSigns signs;
    // Each sign is only an existence check below folder; nothing is read from the files.
    signs.win64Game = isFile(under(folder, {u"win64"_s, kGameExecutable}));
    signs.linuxGame = isFile(under(folder, {u"linux"_s, kTodayGameName}));
    signs.linuxClientScript = isFile(under(folder, {u"linux"_s, u"run-client.sh"_s}));
    signs.macBundle = isFolder(under(folder, {u"osx"_s, kMacBundle}));
    for (const QString& platformFolder : kPlatformFolders)
        signs.bootFile = signs.bootFile || isFile(under(folder, {platformFolder, kBootFileName}));
    signs.storage = isFolder(files::join(folder, u"storage"_s));
    signs.openGlGame = isFile(under(folder, {u"win32"_s, kOpenGlExecutable}));
    signs.rootSaves =
        isFolder(files::join(folder, u"player"_s)) || isFolder(files::join(folder, u"universe"_s));
    return signs;
}

std::optional<Layout> recognisedLayout(const LayoutSigns& signs) {
    // Today's signs are checked first, so a folder with both win64/starbound.exe and saves at the
    // root counts as Today; a folder with no signs gives nothing.
    if (signs.win64Game || signs.linuxGame || signs.linuxClientScript || signs.macBundle ||
        signs.bootFile || signs.storage)
        return Layout::Today;
    if (signs.openGlGame || signs.rootSaves)
        return Layout::Beta2014;
    return std::nullopt;
}

int levelsAboveRoot(const QString& folderName) {
    // Compared without case, so "Win64" or "starbound.app" is still recognised.
    for (const QString& platformFolder : kPlatformFolders)
        if (folderName.compare(platformFolder, Qt::CaseInsensitive) == 0)
            return 1;
    if (folderName.compare(kMacBundle, Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

BootSettings shippedBootSettings() {
    // These paths are relative to the platform folder, so for root/win64 they resolve to
    // root/storage, root/assets and root/mods.
    return {u"../storage/"_s, {u"../assets/"_s, u"../mods/"_s}, std::nullopt};
}

BootSettings parseBootSettings(const QByteArray& text) {
    // Starts from the shipped values, so any key that cannot be used keeps its shipped value.
    BootSettings settings = shippedBootSettings();
    int errorLine = 0;
    const std::optional<QJsonObject> object = parseGameJsonObject(text, &errorLine);
    // Text the game cannot parse at all gives a problem that carries only its error line, and
    // neither key is looked at.
    if (!object) {
        settings.problem = BootFileProblem{QString(), errorLine, QString()};
        return settings;
    }
    // Only the first wrong key is kept. assetDirectories is checked before storageDirectory, so a
    // file wrong in both reports assetDirectories.
    const auto wrong = [&](const QString& key) {
        if (!settings.problem)
            settings.problem = BootFileProblem{QString(), 0, key};
    };
    const QString assetsKey = u"assetDirectories"_s;
    const QString storageKey = u"storageDirectory"_s;
    if (const QJsonValue assets = object->value(assetsKey); assets.isArray()) {
        QStringList folders;
        bool allStrings = true;
        // A single non-string element rejects the whole array and leaves the shipped asset folders
        // in place; the string elements are not kept on their own.
        for (const QJsonValue folder : assets.toArray()) {
            allStrings = allStrings && folder.isString();
            folders << folder.toString();
        }
        if (allStrings)
            settings.assetDirectories = folders;
        else
            wrong(assetsKey);
    } else {
        wrong(assetsKey);
    }
    if (const QJsonValue storage = object->value(storageKey); storage.isString())
        settings.storageDirectory = storage.toString();
    else
        wrong(storageKey);
    return settings;
}

QString resolveBootPath(const QString& baseFolder, const QString& path) {
    QString relative = path;
    // Backslashes become slashes before the absolute test, so a Windows path written with either
    // separator is recognised.
    relative.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(relative))
        return cleaned(relative);
    return cleaned(QDir::fromNativeSeparators(baseFolder) + u'/' + relative);
}

QString AssetTool::folder() const {
    // An empty path, as for a layout without the tool, gives an empty folder instead of whatever
    // QFileInfo would make of it.
    if (path.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QFileInfo(path).path());
}

namespace {

// A path below base, with the separator base already uses, so that a Windows
// place keeps its backslashes on any system.
QString below(const QString& base, const QString& relative) {
    // Backslash is used only when base has backslashes and no slash: "C:\Steam" with
    // "steamapps/x.vdf" gives "C:\Steam\steamapps\x.vdf", while "/home/u" gives
    // "/home/u/steamapps/x.vdf".
    const QChar separator = base.contains(u'\\') && !base.contains(u'/') ? u'\\' : u'/';
    QString path = base;
    if (!path.endsWith(separator))
        path += separator;
    return QDir::toNativeSeparators(path + QString(relative).replace(u'/', separator));
}

// The same folder written twice, or reached through a link such as
// ~/.steam/steam, counts once.
QString sameness(const QString& folder) {
    // canonicalFilePath resolves links but is empty for a path that does not exist; such a path is
    // compared in its cleaned, slash form instead.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir::fromNativeSeparators(folder)) : canonical;
}

void addOnce(QStringList& folders, QStringList& seen, const QString& folder) {
    // Empty entries, such as registry places that are unset off Windows, are skipped. The first
    // spelling of a folder is kept and later spellings of the same folder are dropped.
    if (folder.isEmpty())
        return;
    const QString key = sameness(folder);
    if (seen.contains(key))
        return;
    seen << key;
    folders << folder;
}

constexpr qint64 kLargestLibraryList = 1 << 20;

// The strings of a VDF text in order, with "{" and "}" as tokens of their
// own (unquoted); comments and blanks dropped.
QList<std::pair<QString, bool>> vdfTokens(const QByteArray& vdf) {
    // Each token pairs its text with a flag that is false only for the braces.
    QList<std::pair<QString, bool>> tokens; // text, quoted
    qsizetype i = 0;
    while (i < vdf.size()) {
        const char c = vdf[i];
        // A // comment runs to the end of its line; the newline is then skipped as a blank on the
        // next pass.
        if (c == '/' && i + 1 < vdf.size() && vdf[i + 1] == '/') {
            while (i < vdf.size() && vdf[i] != '\n')
                ++i;
        } else if (c == '{' || c == '}') {
            tokens.append({QString(QLatin1Char(c)), false});
            ++i;
        } else if (c == '"') {
            QByteArray text;
            // Inside quotes a backslash escapes the next byte: n and t become newline and tab, and
            // any other byte stands for itself, so "D:\\Games" reads as D:\Games.
            for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
                if (vdf[i] == '\\' && i + 1 < vdf.size()) {
                    const char escaped = vdf[++i];
                    text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                } else {
                    text += vdf[i];
                }
            }
            // Steps over the closing quote, or past the end when the text stops inside a string.
            ++i; // the closing quote
            tokens.append({QString::fromUtf8(text), true});
        } else if (QChar::isSpace(uchar(c))) {
            ++i;
        } else {
            // A bare word runs up to a blank, brace or quote and is flagged like a quoted string,
            // so later code treats it as a key or value.
            QByteArray text;
            while (i < vdf.size() && !QChar::isSpace(uchar(vdf[i])) && vdf[i] != '{' &&
                   vdf[i] != '}' && vdf[i] != '"')
                text += vdf[i++];
            tokens.append({QString::fromUtf8(text), true});
        }
    }
    return tokens;
}

bool isNumber(const QString& text) {
    // Empty text is no number, so an empty key never counts as an old-format library.
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QStringList libraryPathsInVdf(const QByteArray& vdf) {
    const auto tokens = vdfTokens(vdf);
    QStringList paths;
    // Counts the braces open before the current token: 1 inside the outer block, 2 inside one
    // library, 3 inside that library's apps.
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const auto& [key, keyQuoted] = tokens.at(i);
        if (!keyQuoted) {
            depth += key == u"{"_s ? 1 : -1;
            continue;
        }
        // A key whose next token is a brace opens a block. The brace is handled on the next pass,
        // so the block's contents are walked too.
        if (i + 1 == tokens.size() || !tokens.at(i + 1).second)
            continue; // a block follows
        const QString& value = tokens.at(i + 1).first;
        // Today a library is a block with its "path"; the older file gave
        // each library as a numbered value of the outer block. The numbered
        // values inside a library's "apps" are no libraries.
        const bool path =
            key.compare(u"path"_s, Qt::CaseInsensitive) == 0 || (depth == 1 && isNumber(key));
        // Trace: "libraryfolders" { "0" { "path" "C:\\Steam" "apps" { "228980" "12" } } } gives
        // only C:\Steam, because "0" opens a block and "228980" sits at depth 3. The older
        // "LibraryFolders" { "1" "D:\\Games" } gives D:\Games through its numbered key at depth 1.
        if (path && !value.isEmpty())
            paths << value;
        // Skips the value so it is never read as a key; a key with an empty value is consumed the
        // same way.
        ++i; // a key and its value
    }
    return paths;
}

QStringList steamLibraries(const QStringList& steamFolders) {
    QStringList libraries;
    QStringList seen;
    for (const QString& steam : steamFolders) {
        // The Steam folder counts as a library itself, even when its list cannot be read.
        addOnce(libraries, seen, steam);
        QFile list(below(steam, u"steamapps/libraryfolders.vdf"_s));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        // Written by Steam itself, and small; a larger file is not Steam's.
        for (const QString& library : libraryPathsInVdf(list.read(kLargestLibraryList)))
            addOnce(libraries, seen, QDir::toNativeSeparators(library));
    }
    return libraries;
}

QStringList defaultInstallFolders(Platform platform, const InstallPlaces& places) {
    QStringList steamFolders;
    QStringList gogFolders;
    switch (platform) {
    case Platform::Windows:
        // The recorded Steam folder is tried before the default one; addOnce later drops the
        // default when both name the same folder.
        if (!places.registeredSteam.isEmpty())
            steamFolders << places.registeredSteam;
        steamFolders << u"C:\\Program Files (x86)\\Steam"_s;
        // registeredGogGame may be empty, and addOnce then skips it; macOS gets no GOG folder.
        gogFolders << places.registeredGogGame << u"C:\\GOG Games\\Starbound"_s;
        break;
    case Platform::Linux:
        steamFolders << below(places.home, u".local/share/Steam"_s)
                     << below(places.home, u".steam/steam"_s)
                     << below(places.home,
                              u".var/app/com.valvesoftware.Steam/.local/share/Steam"_s);
        gogFolders << below(places.home, u"GOG Games/Starbound/game"_s);
        break;
    case Platform::MacOS:
        steamFolders << below(places.home, u"Library/Application Support/Steam"_s);
        break;
    }
    QStringList folders;
    QStringList seen;
    // The result lists the registered Steam game first, then each library's Starbound and
    // Starbound - Unstable folders, then the GOG folders. Each entry appears once, and none is
    // checked for existence here.
    addOnce(folders, seen, places.registeredSteamGame);
    for (const QString& library : steamLibraries(steamFolders))
        for (const QString& game : {u"Starbound"_s, u"Starbound - Unstable"_s})
            addOnce(folders, seen, below(library, u"steamapps/common/"_s + game));
    for (const QString& gog : gogFolders)
        addOnce(folders, seen, gog);
    return folders;
}

QString firstDefaultInstallFolder() {
    const InstallPlaces places{QDir::homePath(), registeredInstallLocation(),
                               registeredGogLocation(), registeredSteamFolder()};
    // Candidates are checked in defaultInstallFolders' order; the first folder that exists wins
    // and is returned cleaned, with native separators.
    for (const QString& folder : defaultInstallFolders(hostPlatform(), places))
        if (isFolder(folder))
            return cleaned(folder);
    return QString();
}

namespace {

struct RecognisedRoot {
    Layout layout;
    QString root;
};

std::optional<RecognisedRoot> recognisedRoot(const QString& chosenFolder) {
    // Three places are tried in order, and the first with a sign of either layout wins: the chosen
    // folder, the root above a platform folder or bundle, then the "game" subfolder.
    if (const auto layout = recognisedLayout(signsIn(chosenFolder)))
        return RecognisedRoot{*layout, chosenFolder};
    // A platform folder or the bundle picked in place of the game root.
    if (const int levels = levelsAboveRoot(nameOf(chosenFolder)); levels > 0) {
        // Example: /g/Starbound/osx/Starbound.app is two levels below its root, so /g/Starbound is
        // probed.
        const QString above = folderAbove(chosenFolder, levels);
        if (const auto layout = recognisedLayout(signsIn(above)))
            return RecognisedRoot{*layout, above};
    }
    // GOG's installer for Linux keeps the game in "game" below the folder it
    // names after it (~/GOG Games/Starbound/game), the one a player picks.
    const QString gogGame = files::join(chosenFolder, QStringLiteral("game"));
    if (const auto layout = recognisedLayout(signsIn(gogGame)))
        return RecognisedRoot{*layout, gogGame};
    return std::nullopt;
}

} // namespace

bool showsTheGame(const QString& chosenFolder) {
    return recognisedRoot(chosenFolder).has_value();
}

Installation Installation::read(const QString& chosenFolder, Platform platform) {
    Installation installation;
    installation.m_platform = platform;
    const std::optional<RecognisedRoot> recognised = recognisedRoot(chosenFolder);
    installation.m_root = recognised ? recognised->root : chosenFolder;
    installation.m_layout = recognised ? recognised->layout : Layout::Beta2014;
    if (installation.m_layout == Layout::Today)
        installation.readToday();
    else
        installation.readBeta2014();
    // Presence is checked only once both commands are set. For Today the OpenGL command is a copy
    // of the main one, so both report the same.
    installation.m_launch.present = isFile(installation.m_launch.program);
    installation.m_openGlLaunch.present = isFile(installation.m_openGlLaunch.program);
    return installation;
}

void Installation::readBeta2014() {
    m_platformFolder = files::join(m_root, u"win32"_s);
    // A Windows executable can only be foreign off Windows; on Windows, windowsOnly stays false
    // for both renderers.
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
    // In the 2014 layout the mods folder is both the only asset folder and the only MOD folder.
    m_assetFolders = {m_mods};
    m_modFolders = {m_mods};
}

void Installation::readToday() {
    const QString win64Game = under(m_root, {u"win64"_s, kGameExecutable});
    const QString win32Game = under(m_root, {u"win32"_s, kGameExecutable});
    const bool windowsGame = isFile(win64Game) || isFile(win32Game);
    switch (m_platform) {
    case Platform::Windows: {
        // win64 wins when it is present, and win32 is used only when it alone holds the game. With
        // neither present, the win64 path is kept and launch.present ends up false.
        const QString game = isFile(win64Game) || !isFile(win32Game) ? win64Game : win32Game;
        m_platformFolder = QDir::toNativeSeparators(QFileInfo(game).path());
        // The game starts in its platform folder, the same folder sbinit.config's relative paths
        // are resolved against below.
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
        m_platformFolder = files::join(m_root, u"linux"_s);
        // The script sets the library path the game needs, then runs it.
        const QString script = files::join(m_platformFolder, u"run-client.sh"_s);
        const QString binary = files::join(m_platformFolder, kTodayGameName);
        const bool linuxGame = isFile(script) || isFile(binary);
        // The script is preferred; the binary is used only when the script is absent and the
        // binary present. windowsOnly is set only when neither Linux file exists but a Windows
        // executable does.
        m_launch = {isFile(script) || !isFile(binary) ? script : binary, m_platformFolder,
                    kTodayGameName, !linuxGame && windowsGame};
        // The Linux tools have no .exe suffix and one candidate each; a missing tool keeps that
        // path with found false.
        m_unpacker =
            firstTool({files::join(m_platformFolder, u"asset_unpacker"_s)}, u"asset_unpacker"_s);
        m_packer = firstTool({files::join(m_platformFolder, u"asset_packer"_s)}, u"asset_packer"_s);
        break;
    }
    case Platform::MacOS: {
        m_platformFolder = files::join(m_root, u"osx"_s);
        const QString bundle = files::join(m_platformFolder, kMacBundle);
        // The bundle's own executable, so that the started process is the game.
        m_launch = {under(bundle, {u"Contents"_s, u"MacOS"_s, kTodayGameName}), m_platformFolder,
                    kTodayGameName, !isFolder(bundle) && windowsGame};
        m_unpacker =
            firstTool({files::join(m_platformFolder, u"asset_unpacker"_s)}, u"asset_unpacker"_s);
        m_packer = firstTool({files::join(m_platformFolder, u"asset_packer"_s)}, u"asset_packer"_s);
        break;
    }
    }
    // Today's game has one renderer, so launch(true) returns this same command.
    m_openGlLaunch = m_launch;

    // sbinit.config is read from the platform folder chosen above, so its relative paths resolve
    // against that folder.
    const BootSettings boot = readBootSettings(m_platformFolder);
    m_storage = resolveBootPath(m_platformFolder, boot.storageDirectory);
    m_player = files::join(m_storage, u"player"_s);
    m_universe = files::join(m_storage, u"universe"_s);
    // The game's own assets folder is put through resolveBootPath too, so it compares equal to an
    // asset directory that resolves to the same place.
    const QString gameAssets = resolveBootPath(m_root, u"assets"_s);
    // Names are compared without case only when the installation's platform is Windows, whatever
    // system the program runs on.
    const Qt::CaseSensitivity caseOfNames =
        m_platform == Platform::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    m_bootProblem = boot.problem;
    m_assetFolders.clear();
    m_modFolders.clear();
    // With the shipped values on root/win64, ../assets/ resolves to root/assets, which is listed
    // as an asset folder but not as a MOD folder. ../mods/ resolves to root/mods, which becomes
    // the only MOD folder.
    for (const QString& folder : boot.assetDirectories) {
        const QString resolved = resolveBootPath(m_platformFolder, folder);
        // Every entry is kept here in sbinit.config's order, including duplicates and the game's
        // own assets.
        m_assetFolders << resolved;
        // A folder named twice is listed once.
        if (resolved.compare(gameAssets, caseOfNames) != 0 &&
            !m_modFolders.contains(resolved, caseOfNames))
            m_modFolders << resolved;
    }
    // When the file names only the game's own assets, root/mods stands in, so modFolders is never
    // empty and first() below always has an element.
    if (m_modFolders.isEmpty())
        m_modFolders << resolveBootPath(m_root, u"mods"_s);
    m_mods = m_modFolders.first();
}

LaunchCommand Installation::launch(bool openGl) const {
    // For Today both commands are equal, so openGl only matters in the 2014 layout.
    return openGl ? m_openGlLaunch : m_launch;
}

QStringList Installation::gameProcessNames() const {
    // The 2014 layout lists both Windows renderers; today's game on Windows lists starbound.exe
    // alone.
    if (m_layout == Layout::Beta2014)
        return {kGameExecutable, kOpenGlExecutable};
    if (m_platform == Platform::Windows)
        return {kGameExecutable};
    // A Windows game run through Wine or Proton shows under its Windows name.
    return {kTodayGameName, kGameExecutable};
}

QStringList Installation::processesUsingSaves() const {
    QStringList names = gameProcessNames();
    // The native server name is added only for today's game off Windows; the Windows server name
    // is added in every case.
    if (m_layout == Layout::Today && m_platform != Platform::Windows)
        names << kTodayServerName;
    names << kServerExecutable;
    return names;
}

QString Installation::disabledModsFolder() const {
    // Both of the program's folders sit at the root in either layout, unlike the saves and MODs.
    return game::disabledModsFolder(m_root);
}

QString Installation::backupRoot() const {
    return game::backupRoot(m_root);
}

QStringList Installation::chineseFontPaths() const {
    // Looks in m_mods, so for today's game the six paths are built in the first MOD folder.
    return chineseFontPathsIn(m_mods);
}

bool savesInUse(const Installation& game, Processes& processes) {
    // Returns true at the first name exitproc answers true for, and false only when it answers
    // false for every name.
    for (const QString& name : game.processesUsingSaves())
        if (processes.exitproc(name))
            return true;
    return false;
}

} // namespace game
