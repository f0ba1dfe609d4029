/*
 * Splits a fetched bulletin page at plain-text markers and reads the MOD list, a MOD's block and a
 * version's block from fixed piece positions. modBlockOf and versionBlockOf build a marker from
 * the names, split the page at it and pick pieces by index. displayTexts turns the picked fields
 * into label texts, and handOffOf decides where a download link is sent.
 */
#include "catalogue/catalogue_payload.h"

#include "bulletin/sections.h"
#include "platform/desktop/processes.h"

namespace catalogue {
namespace {

// Callers here only pass indices of zero or more. An index at or past the end gives nullopt, so a
// block cut short leaves its later fields missing rather than empty.
std::optional<QString> pieceAt(const QStringList& pieces, int index) {
    if (index < pieces.size())
        return pieces.at(index);
    return std::nullopt;
}

// Fields take consecutive pieces starting at firstPiece. With firstPiece 2 and only 5 pieces,
// ChineseName, EnglishName and GameVersion get pieces 2 to 4, and PatchVersion onward are nullopt.
DetailFields fieldsFrom(const QStringList& pieces, int firstPiece) {
    DetailFields fields;
    for (int field = 0; field < kDetailFieldCount; ++field)
        fields[field] = pieceAt(pieces, firstPiece + field);
    return fields;
}

} // namespace

QString modMarker(const QString& modName) {
    return u'[' + modName + u']';
}

QString versionMarker(const QString& modName, const QString& version) {
    return u'[' + modName + u' ' + version + u']';
}

QStringList listEntries(const QString& piece) {
    const QString text = bulletin::withoutBreakTags(piece);
    if (text.isEmpty())
        return {};
    // KeepEmptyParts turns a blank line into an empty entry, so "a\r\n\r\nb" gives three entries.
    // The isEmpty check above makes an empty text give no entries instead of one empty one.
    return text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
}

std::optional<QString> updateTimeOf(const QString& page) {
    return bulletin::SectionOf(page, bulletin::kLastUpdateTime);
}

std::optional<QStringList> modListOf(const QString& page) {
    const std::optional<QString> list = bulletin::SectionOf(page, bulletin::kModName);
    if (!list)
        return std::nullopt;
    return listEntries(*list);
}

ModBlock modBlockOf(const QString& page, const QString& modName) {
    const QStringList pieces = bulletin::splitAtMarker(page, modMarker(modName));
    ModBlock block;
    const std::optional<QString> first = pieceAt(pieces, 1);
    // With fewer than two pieces the marker was not found usably, and the block stays Missing.
    if (!first)
        return block;
    if (!first->isEmpty()) {
        block.kind = ModBlock::Kind::VersionList;
        block.versions = listEntries(*first);
    } else {
        block.kind = ModBlock::Kind::SingleVersion;
        block.details = fieldsFrom(pieces, 2);
    }
    return block;
}

DetailFields versionBlockOf(const QString& page, const QString& modName, const QString& version) {
    return fieldsFrom(bulletin::splitAtMarker(page, versionMarker(modName, version)), 1);
}

// Only fields that are present get text. The prefix is joined first and break tags are stripped
// from the whole string. The last three prefixes are empty, so those fields get just the stripped
// value.
DetailFields displayTexts(const DetailFields& fields) {
    DetailFields texts;
    for (int field = 0; field < kDetailFieldCount; ++field)
        if (fields[field])
            texts[field] = bulletin::withoutBreakTags(kFieldPrefixes[field] + *fields[field]);
    return texts;
}

bool hasNoDownloadMark(const QString& link) {
    return link.startsWith(u"暂无");
}

HandOff handOffOf(const QString& link, bool builtInBrowser) {
    // The no-download mark is checked first, so it wins over any other reading of the link. An
    // empty link opens only the built-in browser, and every other non-web text is Dropped.
    if (hasNoDownloadMark(link))
        return HandOff::NoDownloadMessage;
    if (Processes::isWebAddress(link))
        return builtInBrowser ? HandOff::BuiltInBrowser : HandOff::DefaultBrowser;
    if (link.isEmpty() && builtInBrowser)
        return HandOff::BuiltInBrowser;
    return HandOff::Dropped;
}

} // namespace catalogue
