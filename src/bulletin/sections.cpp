/*
 * Cuts bulletin pages at case-sensitive marker strings.
 */
#include "bulletin/sections.h"

namespace bulletin {

QStringList splitAtMarker(const QString& page, const QString& marker) {
    // An empty page gives no piece, where a plain split would give one empty string.
    if (page.isEmpty())
        return {};
    // An empty marker keeps the page whole, though SectionOf gives nothing for it.
    if (marker.isEmpty())
        return {page};
    return page.split(marker, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

std::optional<QString> SectionOf(const QString& page, const QString& marker) {
    if (marker.isEmpty())
        return std::nullopt;
    const qsizetype first = page.indexOf(marker, 0, Qt::CaseSensitive);
    if (first < 0)
        return std::nullopt;
    const qsizetype start = first + marker.size();
    const qsizetype second = page.indexOf(marker, start, Qt::CaseSensitive);
    // For "a[new]b[new]c" first is 1, start 6 and second 7, so the section is mid(6, 1) = "b"; for
    // "x[new]tail" it is "tail".
    return second < 0 ? page.mid(start) : page.mid(start, second - start);
}

QString withoutBreakTags(QString text) {
    return text.remove(QStringLiteral("<br />"), Qt::CaseSensitive);
}

} // namespace bulletin
