/*
 * Checks how a catalogue page is taken apart, where each field sits between two copies of a
 * bracketed marker. listEntries splits text into entries. updateTimeOf and modListOf read the
 * page-wide markers. modBlockOf and versionBlockOf cut one mod's or one version's fields out of
 * the page. displayTexts prepares those fields for showing, and handOffOf decides where a download
 * link goes. The worked tests read the fixture's bulletin page, so their expected values follow
 * that page's text. The edge tests build small pages by hand to pin each rule.
 */
#include "catalogue/catalogue_payload.h"
#include "fixture_page.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace catalogue;

namespace {

// One input for listEntries and the exact entries it must give. The lambda at the end of the
// instantiation turns name into the test's name, so it may hold only letters, digits and
// underscores.
struct LineCase {
    const char* name;
    QString piece;
    QStringList entries;
};

class LineRule : public ::testing::TestWithParam<LineCase> {};

// The cases fix the rule. Only the exact lowercase "<br />" is removed, then the text is split at
// each CRLF pair, and empty pieces are kept. Text that is empty, or becomes empty once the tag
// goes, gives no entries rather than one empty entry.
TEST_P(LineRule, SplitsAtCrLfAfterRemovingBreakTags) {
    EXPECT_EQ(listEntries(GetParam().piece), GetParam().entries);
}

// Worked case: "A\r\n\r\nB\r\n" gives four entries, A, an empty one, B, and an empty one after the
// final CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRule,
    ::testing::Values(
        LineCase{"TagAndCrLf",
                 u"Glowmoss Lamps<br />\r\nTidewright Forge"_s,
                 {u"Glowmoss Lamps"_s, u"Tidewright Forge"_s}},
        LineCase{"LeadingBreakGivesEmptyFirstEntry", u"\r\nA\r\nB"_s, {QString(), u"A"_s, u"B"_s}},
        LineCase{"EmptyLinesKept", u"A\r\n\r\nB\r\n"_s, {u"A"_s, QString(), u"B"_s, QString()}},
        LineCase{"LoneCrOrLfDoesNotSplit", u"A\rB\nC"_s, {u"A\rB\nC"_s}},
        LineCase{"OtherSpellingsOfTheTagStay", u"A<BR />\r\nB<br/>"_s, {u"A<BR />"_s, u"B<br/>"_s}},
        LineCase{"TagInsideALineGoes", u"Tide<br />wright"_s, {u"Tidewright"_s}},
        LineCase{"EmptyTextHasNoLines", QString(), {}},
        LineCase{"OnlyATagHasNoLines", u"<br />"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture page holds one update time and a list of two mod names, and the ModBlock and
// VersionBlock tests below look these names up.
TEST(CataloguePage, WorkedExampleGivesUpdateTimeAndModList) {
    const QString page = fixture::bulletinPageText();
    EXPECT_EQ(updateTimeOf(page), u"2014年4月2日"_s);
    EXPECT_EQ(modListOf(page), (QStringList{u"Glowmoss Lamps"_s, u"Tidewright Forge"_s}));
}

// With a single marker, modListOf takes everything after it to the end of the text, so the closing
// page tag becomes a third entry. Two adjacent markers give an empty list rather than nothing,
// while a bare pair of update-time markers around x still gives nothing.
TEST(CataloguePage, MissingOrSingleMarkers) {
    EXPECT_EQ(modListOf(QString()), std::nullopt);
    EXPECT_EQ(updateTimeOf(u"[lastupdatetime]x[lastupdatetime]"_s), std::nullopt);
    EXPECT_EQ(modListOf(u"head[MODNAME]A<br />\r\nB<br />\r\n</body>"_s),
              (QStringList{u"A"_s, u"B"_s, u"</body>"_s}));
    EXPECT_EQ(modListOf(u"[MODNAME][MODNAME]"_s), QStringList());
}

// Opening and closing marker of the Glowmoss Lamps block. The hand-built pages are copies of it
// with pieces placed between them.
const QString G = u"[Glowmoss Lamps]"_s;

// Fills a DetailFields from index 0 in the order given. Slots after the last value keep their
// default, so fields({}) equals DetailFields().
DetailFields fields(std::initializer_list<std::optional<QString>> values) {
    DetailFields result;
    int index = 0;
    for (const auto& value : values)
        result[index++] = value;
    return result;
}

// Piece 1 is the text between the first two markers. Here it is empty, with no line break, which
// makes the block a single version. Pieces two to ten become the nine fields in order. The
// description keeps its raw tag and CRLF, because cleaning is left to displayTexts.
TEST(ModBlock, SingleVersionTakesPiecesTwoToTen) {
    const ModBlock block = modBlockOf(fixture::bulletinPageText(), u"Glowmoss Lamps"_s);
    EXPECT_EQ(block.kind, ModBlock::Kind::SingleVersion);
    EXPECT_TRUE(block.versions.isEmpty());
    EXPECT_EQ(block.details, fields({u"苔光灯"_s, u"Glowmoss Lamps"_s, u"Beta v. Angry Koala"_s,
                                     u"1.1"_s, u"2014年3月28日"_s, u"1.0"_s,
                                     u"为飞船添加苔光灯。<br />\r\n需要重新进入游戏。"_s,
                                     u"address-A"_s, u"暂无"_s}));
}

// Here piece 1 holds lines. They are split by the listEntries rule into the version names, and no
// detail field is filled.
TEST(ModBlock, VersionListByTheLineRule) {
    const ModBlock block = modBlockOf(fixture::bulletinPageText(), u"Tidewright Forge"_s);
    EXPECT_EQ(block.kind, ModBlock::Kind::VersionList);
    EXPECT_EQ(block.versions, (QStringList{u"0.9"_s, u"1.2"_s}));
    EXPECT_EQ(block.details, DetailFields());
}

TEST(ModBlock, EdgesOfTheBlock) {
    const QString page = fixture::bulletinPageText();
    // No marker, and the markers of the list's own placeholders.
    EXPECT_EQ(modBlockOf(page, u"Unknown Mod"_s).kind, ModBlock::Kind::Missing);
    EXPECT_EQ(modBlockOf(page, u"列表读取中..."_s).kind, ModBlock::Kind::Missing);
    EXPECT_EQ(modBlockOf(QString(), u"Glowmoss Lamps"_s).kind, ModBlock::Kind::Missing);
    // Names match exactly.
    EXPECT_EQ(modBlockOf(page, u"glowmoss lamps"_s).kind, ModBlock::Kind::Missing);
    // An empty entry looks for "[]".
    EXPECT_EQ(modBlockOf(u"[][]a[]"_s, QString()).details[0], u"a"_s);

    // A line break between the opening markers makes a version list.
    const ModBlock broken = modBlockOf(G + u"\r\n"_s + G + u"x"_s + G, u"Glowmoss Lamps"_s);
    // Trace: the page is G, CRLF, G, x, G. Piece 1 is a lone CRLF, which the line rule turns into
    // two empty entries, so the block lists two empty version names.
    EXPECT_EQ(broken.kind, ModBlock::Kind::VersionList);
    EXPECT_EQ(broken.versions, (QStringList{QString(), QString()}));

    // A block that ends early: the rest of the page goes into its last field
    // and the fields after it are missing.
    const ModBlock shortBlock =
        modBlockOf(G + G + u"苔光灯"_s + G + u"Glowmoss\r\n</html>"_s, u"Glowmoss Lamps"_s);
    // Piece 1 is empty, so the block is a single version. 苔光灯 fills field 0, and since no marker
    // follows the third G, the whole tail fills field 1. Fields 2 to 8 stay nullopt, which keeps
    // an absent piece apart from an empty one.
    EXPECT_EQ(shortBlock.kind, ModBlock::Kind::SingleVersion);
    EXPECT_EQ(shortBlock.details,
              fields({u"苔光灯"_s, u"Glowmoss\r\n</html>"_s, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

// A version's block is marked by the mod name and version joined by a blank, as the [M 1] marker
// below shows. Its nine fields are pieces one to nine, counted from right after the first marker,
// unlike the two to ten of modBlockOf.
TEST(VersionBlock, PiecesOneToNine) {
    const QString page = fixture::bulletinPageText();
    EXPECT_EQ(
        versionBlockOf(page, u"Tidewright Forge"_s, u"1.2"_s),
        fields({u"潮匠熔炉"_s, u"Tidewright Forge"_s, u"Beta v. Angry Koala"_s, u"1.2"_s,
                u"2014年4月1日"_s, u"1.2"_s, u"新的熔炉。"_s, u"address-B"_s, u"address-C"_s}));
    // The version 0.9 and the left-pane prompt both give default fields, as a version with no
    // block of its own does.
    EXPECT_EQ(versionBlockOf(page, u"Tidewright Forge"_s, u"0.9"_s), DetailFields());
    EXPECT_EQ(versionBlockOf(page, u"Tidewright Forge"_s, u"请先在左侧选择MOD"_s), DetailFields());
    // A block cut after the description: the empty rest of the page is the
    // UntranslatedLink and the LocalizedLink is missing.
    const QString v = u"[M 1]"_s;
    // Eight markers enclose seven pieces, a to g, which fill fields 0 to 6, so g lands in
    // Description. The empty text after the last marker fills the next field, and nothing is left
    // for the one after that.
    const DetailFields early = versionBlockOf(v + u"a"_s + v + u"b"_s + v + u"c"_s + v + u"d"_s +
                                                  v + u"e"_s + v + u"f"_s + v + u"g"_s + v,
                                              u"M"_s, u"1"_s);
    EXPECT_EQ(early[Description], u"g"_s);
    EXPECT_EQ(early[UntranslatedLink], QString());
    EXPECT_EQ(early[LocalizedLink], std::nullopt);
}

// In the fields shown, labels go on fields 0 and 2 to 5, even when the field is empty. Every "<br
// />" is dropped from every field, the description and links get no label, and nullopt passes
// through unchanged.
TEST(DetailsDisplay, PrefixesTagsAndMissingPieces) {
    const DetailFields texts = displayTexts(
        fields({u"苔光灯"_s, std::nullopt, u"Beta<br />"_s, QString(), u"2014年3月28日"_s, u"1.0"_s,
                u"第一行。<br />\r\n第二行。"_s, u"http://a/<br />"_s, std::nullopt}));
    EXPECT_EQ(texts, fields({u"中文名字：苔光灯"_s, std::nullopt, u"支持游戏版本：Beta"_s,
                             u"汉化补丁版本："_s, u"发布时间：2014年3月28日"_s, u"MOD基版本：1.0"_s,
                             u"第一行。\r\n第二行。"_s, u"http://a/"_s, std::nullopt}));
    // A default DetailFields maps to itself, so an absent field never gains a label.
    EXPECT_EQ(displayTexts(DetailFields()), DetailFields());
}

// link is the download field's text, builtIn selects the built-in browser, and expected is the
// route handOffOf must choose.
struct HandOffCase {
    const char* name;
    QString link;
    bool builtIn;
    HandOff expected;
};

class HandOffRule : public ::testing::TestWithParam<HandOffCase> {};

// The cases give these routes. Text that starts with 暂无 gives the no-download message, whatever
// follows it. http and https, in any letter case, go to the selected browser. Any other scheme, a
// path, a bare word or a leading blank is dropped. Empty text is dropped for the default browser
// but opens the built-in browser's window.
TEST_P(HandOffRule, OnlyWebAddressesAreOpened) {
    EXPECT_EQ(handOffOf(GetParam().link, GetParam().builtIn), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOffRule,
    ::testing::Values(
        HandOffCase{"NoDownload", u"暂无"_s, false, HandOff::NoDownloadMessage},
        HandOffCase{"NoDownloadWithText", u"暂无下载地址 http://a/"_s, true,
                    HandOff::NoDownloadMessage},
        HandOffCase{"MarkMustLeadTheLink", u" 暂无"_s, false, HandOff::Dropped},
        HandOffCase{"Http", u"http://127.0.0.1/a"_s, false, HandOff::DefaultBrowser},
        HandOffCase{"HttpsBuiltIn", u"HTTPS://127.0.0.1/a"_s, true, HandOff::BuiltInBrowser},
        HandOffCase{"FileAddress", u"file:///etc/passwd"_s, false, HandOff::Dropped},
        HandOffCase{"FileAddressBuiltIn", u"file:///etc/passwd"_s, true, HandOff::Dropped},
        HandOffCase{"ProgramPath", u"C:\\Windows\\system32\\cmd.exe"_s, false, HandOff::Dropped},
        HandOffCase{"Script", u"javascript:alert(1)"_s, true, HandOff::Dropped},
        HandOffCase{"BareWord", u"address-A"_s, true, HandOff::Dropped},
        HandOffCase{"EmptyDefault", QString(), false, HandOff::Dropped},
        HandOffCase{"EmptyBuiltInShowsTheWindow", QString(), true, HandOff::BuiltInBrowser}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
