// The catalogue payload on any page, read the way the panel reads it: the MOD
// list, then each listed MOD's block, then each version's block. Each result
// agrees with the page split it comes from, and a download link only ever
// reaches a browser as a web address.

#include "bulletin/sections.h"
#include "catalogue/catalogue_payload.h"
#include "platform/desktop/processes.h"
#include "platform/text/codepage.h"

#include <QByteArray>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using catalogue::DetailFields;

// Aborting makes the fuzzer record any broken property as a crash for this input.
void check(bool condition) {
    if (!condition)
        std::abort();
}

// The line rule: the lines put back together give the text without tags.
void checkEntries(const QStringList& entries, const QString& piece) {
    // The entries joined with CRLF must equal the piece with break tags removed, an empty text
    // must give no entries, and no entry may itself hold a CRLF.
    const QString text = bulletin::withoutBreakTags(piece);
    check(entries.join(QStringLiteral("\r\n")) == text);
    check(text.isEmpty() == entries.isEmpty());
    for (const QString& entry : entries)
        check(!entry.contains(QStringLiteral("\r\n")));
}

// Field i comes from piece firstPiece + i: with firstPiece 2 and a split of 4 pieces, fields 0 and
// 1 must equal pieces 2 and 3 and every later field must be empty.
void checkFields(const DetailFields& fields, const QStringList& pieces, int firstPiece) {
    for (int field = 0; field < catalogue::kDetailFieldCount; ++field) {
        const int piece = firstPiece + field;
        check(fields[field].has_value() == (piece < pieces.size()));
        if (fields[field])
            check(*fields[field] == pieces.at(piece));
    }
    // A display text exists exactly when its field does, and equals the field's prefix plus the
    // field with break tags removed.
    const DetailFields shown = catalogue::displayTexts(fields);
    for (int field = 0; field < catalogue::kDetailFieldCount; ++field) {
        check(shown[field].has_value() == fields[field].has_value());
        if (shown[field])
            check(*shown[field] ==
                  bulletin::withoutBreakTags(catalogue::kFieldPrefixes[field] + *fields[field]));
    }
    // Each link is handed off twice, with the built-in browser off and on; a no-download mark must
    // give NoDownloadMessage, and a link opened in a browser must be a web address, or empty only
    // when the built-in browser is used.
    for (const int link : {catalogue::UntranslatedLink, catalogue::LocalizedLink}) {
        if (!fields[link])
            continue;
        for (const bool builtIn : {false, true}) {
            const catalogue::HandOff handOff = catalogue::handOffOf(*fields[link], builtIn);
            const bool opened = handOff == catalogue::HandOff::DefaultBrowser ||
                                handOff == catalogue::HandOff::BuiltInBrowser;
            if (catalogue::hasNoDownloadMark(*fields[link]))
                check(handOff == catalogue::HandOff::NoDownloadMessage);
            else if (opened)
                check(Processes::isWebAddress(*fields[link]) ||
                      (builtIn && fields[link]->isEmpty()));
        }
    }
}

// A version's fields start at piece 1 of the split at that version's marker.
void checkVersion(const QString& page, const QString& modName, const QString& version) {
    const QStringList pieces =
        bulletin::splitAtMarker(page, catalogue::versionMarker(modName, version));
    checkFields(catalogue::versionBlockOf(page, modName, version), pieces, 1);
}

void checkMod(const QString& page, const QString& modName) {
    const QStringList pieces = bulletin::splitAtMarker(page, catalogue::modMarker(modName));
    const catalogue::ModBlock block = catalogue::modBlockOf(page, modName);
    using Kind = catalogue::ModBlock::Kind;
    // Fewer than two pieces means the MOD's marker is absent from the page.
    if (pieces.size() < 2) {
        check(block.kind == Kind::Missing);
        return;
    }
    // A non-empty piece 1 is a version list; only its first four versions are followed into their
    // own blocks.
    if (!pieces.at(1).isEmpty()) {
        check(block.kind == Kind::VersionList);
        checkEntries(block.versions, pieces.at(1));
        for (qsizetype i = 0; i < block.versions.size() && i < 4; ++i)
            checkVersion(page, modName, block.versions.at(i));
    } else {
        // An empty piece 1 means one version, whose fields start at piece 2.
        check(block.kind == Kind::SingleVersion);
        checkFields(block.details, pieces, 2);
    }
}

} // namespace

// Up to 32 bytes go to the clicked name and the rest to the page, which is decoded from code page
// 936.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // A name clicked that the list need not hold, as a stale selection may be.
    const std::string clicked = input.ConsumeRandomLengthString(32);
    const QString page =
        codepage::fromCp936(QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));

    const std::optional<QString> time = catalogue::updateTimeOf(page);
    check(time == bulletin::SectionOf(page, bulletin::kLastUpdateTime));

    // A MOD list exists exactly when the kModName section does; its entries follow the line rule,
    // and the first eight MODs are checked.
    const std::optional<QStringList> mods = catalogue::modListOf(page);
    const std::optional<QString> list = bulletin::SectionOf(page, bulletin::kModName);
    check(mods.has_value() == list.has_value());
    if (mods) {
        checkEntries(*mods, *list);
        for (qsizetype i = 0; i < mods->size() && i < 8; ++i)
            checkMod(page, mods->at(i));
    }
    // The clicked name is decoded like the page and checked whether or not the list holds it, so
    // the Missing case is reached as well.
    checkMod(page, codepage::fromCp936(QByteArray::fromStdString(clicked)));
    return 0;
}
