#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The bulletin page's one extraction rule: a section is the text between the
// first and second occurrence of its marker, or everything after a marker
// that occurs once.
namespace bulletin {

// The page cut at every occurrence of marker (exact case, left to right, not
// overlapping), the markers removed: n occurrences give n + 1 pieces. The
// empty page (a failed fetch) gives no piece at all.
QStringList splitAtMarker(const QString& page, const QString& marker);

// Piece 1 of the split, or nothing when the marker does not occur.
std::optional<QString> SectionOf(const QString& page, const QString& marker);

// Every "<br />" removed, as the readers of plain-text sections do.
QString withoutBreakTags(QString text);

inline const QString kAnnouncement = QStringLiteral("[Announcement]");
inline const QString kVersion = QStringLiteral("[Version]");
inline const QString kForcedUpdates = QStringLiteral("[ForcedUpdates]");
inline const QString kDownload = QStringLiteral("[Download]");
inline const QString kNews = QStringLiteral("[new]");
inline const QString kFaq = QStringLiteral("[FAQ]");
inline const QString kLastUpdateTime = QStringLiteral("[LastUpdateTime]");
inline const QString kModName = QStringLiteral("[MODNAME]");

} // namespace bulletin
