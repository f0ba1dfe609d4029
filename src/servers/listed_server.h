#pragma once

#include <QString>

// The one community server the server panel describes, with the places where
// server operators publish theirs. Fixed in the program; nothing is fetched.
namespace servers {

// host:port of the listed server (21025 is the game's own port).
inline const QString kListedServerAddress = QStringLiteral("203.0.113.47:21025");
// The listed server's QQ chat group.
inline const QString kListedServerGroup = QStringLiteral("318604925");
// The community forum thread where operators post their servers.
inline const QString kServerPostUrl =
    QStringLiteral("https://bbs.quillmere.example/thread/starbound-servers");
// A website listing servers of the game from all over the world.
inline const QString kServerListSiteUrl = QStringLiteral("https://servers.quillmere.example/");

} // namespace servers
