#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The MOD catalogue carried inside the bulletin page: plain-text markers whose
// pieces are the MOD list, each MOD's block and each version's block. Every
// reader splits a freshly fetched page; nothing here keeps state.
namespace catalogue {

inline constexpr int kDetailFieldCount = 9;

// Chinese name, English name, game version, patch version, release time, base
// version, description, UntranslatedLink, LocalizedLink; a field whose piece
// is missing from the page is nullopt.
using DetailFields = std::array<std::optional<QString>, kDetailFieldCount>;

enum DetailField {
    ChineseName,
    EnglishName,
    GameVersion,
    PatchVersion,
    ReleaseTime,
    BaseVersion,
    Description,
    UntranslatedLink,
    LocalizedLink
};

// What each field's display shows in front of the value; the six captions are
// also the labels' bare design texts.
inline const std::array<QString, kDetailFieldCount> kFieldPrefixes = {
    QStringLiteral("中文名字："),
    QStringLiteral("英文名字："),
    QStringLiteral("支持游戏版本："),
    QStringLiteral("汉化补丁版本："),
    QStringLiteral("发布时间："),
    QStringLiteral("MOD基版本："),
    QString(),
    QString(),
    QString()};

// "[" + name + "]" and "[" + name + " " + version + "]".
QString modMarker(const QString& modName);
QString versionMarker(const QString& modName, const QString& version);

// The line rule of the lists: every "<br />" removed, then one entry per
// CR LF-separated line, empty lines included; a lone CR or LF does not split.
// An empty text has no lines.
QStringList listEntries(const QString& piece);

// The update time, used unchanged, or nothing when the page lacks it.
std::optional<QString> updateTimeOf(const QString& page);
// The MOD names by the line rule, or nothing when the page has no MOD list.
std::optional<QStringList> modListOf(const QString& page);

// A MOD's own block: a version list when piece 1 is not empty, otherwise a
// single version whose pieces 2 to 10 are its detail fields.
struct ModBlock {
    enum class Kind { Missing, VersionList, SingleVersion };
    Kind kind = Kind::Missing;
    QStringList versions;
    DetailFields details;
};
ModBlock modBlockOf(const QString& page, const QString& modName);

// Pieces 1 to 9 of a version's block.
DetailFields versionBlockOf(const QString& page, const QString& modName, const QString& version);

// The text each display gets: its prefix and the piece with every "<br />"
// removed (CR LF stays a line break). A missing piece stays missing, so its
// display keeps what it showed.
DetailFields displayTexts(const DetailFields& fields);

// A link field starting with "暂无" means there is no such download.
bool hasNoDownloadMark(const QString& link);

// Where a download button sends its link.
enum class HandOff { NoDownloadMessage, DefaultBrowser, BuiltInBrowser, Dropped };

// Links come from a remote page, so only http:// and https:// addresses are
// opened. The built-in browser also opens for an empty link, showing an
// empty address box.
HandOff handOffOf(const QString& link, bool builtInBrowser);

} // namespace catalogue
