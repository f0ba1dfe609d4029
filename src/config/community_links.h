#pragma once

#include <QString>

// The fixed web addresses the program's link labels and pictures open, and
// the community chat group shown in the footer, gathered in one place.
namespace community {

inline const QString kOfficialSite = QStringLiteral("https://playstarbound.com/");
inline const QString kStorePage =
    QStringLiteral("https://store.steampowered.com/app/211820/Starbound/");
inline const QString kChineseForum = QStringLiteral("https://tieba.baidu.com/f?kw=starbound");
// The board where the program's source code is offered; the About panel shows it.
inline const QString kSourceCodeBoard =
    QStringLiteral("https://tieba.baidu.com/f?kw=starbound&tab=good");
inline const QString kCommunityWiki = QStringLiteral("https://starbounder.org/");

inline const QString kChatGroupNumber = QStringLiteral("318675242");

} // namespace community
