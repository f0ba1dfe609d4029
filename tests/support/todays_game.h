#pragma once

#include <QString>

// Today's game as the system the tests run on has it: the platform folder
// below the game's root, the game and the server by their process names.
namespace todaysgame {

// kStartFile, below the root, makes a folder today's game.
#ifdef Q_OS_WIN
inline const QString kPlatformFolder = QStringLiteral("win64");
inline const QString kGame = QStringLiteral("starbound.exe");
inline const QString kServer = QStringLiteral("starbound_server.exe");
inline const QString kStartFile = QStringLiteral("win64/starbound.exe");
#else
inline const QString kPlatformFolder = QStringLiteral("linux");
inline const QString kGame = QStringLiteral("starbound");
inline const QString kServer = QStringLiteral("starbound_server");
inline const QString kStartFile = QStringLiteral("linux/run-client.sh");
#endif

// A file of the platform folder, relative to the game's root.
inline QString inPlatformFolder(const QString& name) {
    return kPlatformFolder + u'/' + name;
}

} // namespace todaysgame
