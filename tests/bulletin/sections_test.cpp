/*
 * Checks bulletin's text helpers: SectionOf over a table of named cases in a parameterised suite,
 * splitAtMarker's pieces and withoutBreakTags. SectionOf gives the text after the first marker up
 * to the second, or to the end of the page when the marker stands once. It gives nullopt when the
 * marker is missing, and the marker must match exactly, case and blanks included.
 */
#include "bulletin/sections.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SectionCase {
    const char* name;
    QString page;
    QString marker;
    std::optional<QString> expected;
};

// Each SectionCase becomes one test, named after its name field by the lambda closing the
// instantiation.
class SectionOfCases : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionOfCases, TakesTheTextBetweenTheFirstTwoMarkers) {
    const SectionCase& c = GetParam();
    EXPECT_EQ(bulletin::SectionOf(c.page, c.marker), c.expected);
}

const QString V = QStringLiteral("[Version]");

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionOfCases,
    ::testing::Values(
        SectionCase{"Pair", u"text"_s + V + u"2.3.0.2"_s + V + u"more"_s, V, u"2.3.0.2"_s},
        SectionCase{"SecondPairIgnored", V + u"2.3.0.2"_s + V + u" x "_s + V + u"2.9"_s + V, V,
                    u"2.3.0.2"_s},
        SectionCase{"OnceAtTheEnd", u"a"_s + V + u"2.3.0.2"_s, V, u"2.3.0.2"_s},
        SectionCase{"OnceRunsToTheEnd", u"a"_s + V + u"2.3.0.2\r\n<p>rest</p>"_s, V,
                    u"2.3.0.2\r\n<p>rest</p>"_s},
        SectionCase{"CaseMatters", u"[version]2.3[version]"_s, V, std::nullopt},
        SectionCase{"NewIsLowerCase", u"[New]x[New]"_s, u"[new]"_s, std::nullopt},
        SectionCase{"EmptyPage", QString(), V, std::nullopt},
        SectionCase{"EmptySection", V + V, V, QString()},
        SectionCase{"ChineseKept", u"<title>[Announcement]欢迎！</title>[Announcement]"_s,
                    u"[Announcement]"_s, u"欢迎！</title>"_s},
        SectionCase{"BlankInsideMarkerDoesNotMatch", u"[ Version]1[ Version]"_s, V, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitAtMarker, CountsPiecesLikeTheCatalogueNeeds) {
    EXPECT_EQ(bulletin::splitAtMarker(QString(), V), QStringList());
    EXPECT_EQ(bulletin::splitAtMarker(u"abc"_s, V), QStringList{u"abc"_s});
    // n markers give n+1 pieces with empty ones kept: V+V+'x'+V gives four pieces.
    EXPECT_EQ(bulletin::splitAtMarker(V + V + u"x"_s + V, V),
              (QStringList{QString(), QString(), u"x"_s, QString()}));
    // Markers do not overlap: "[a][a]" in "[a][a][a]" is found twice from the left.
    EXPECT_EQ(bulletin::splitAtMarker(u"[a][a][a]"_s, u"[a][a]"_s),
              (QStringList{QString(), u"[a]"_s}));
}

TEST(BreakTags, OnlyTheExactTagGoes) {
    EXPECT_EQ(bulletin::withoutBreakTags(u"Q1<br />\r\nA1<br />"_s), u"Q1\r\nA1"_s);
    // Only lowercase '<br />' with its space and slash is removed; other spellings stay.
    EXPECT_EQ(bulletin::withoutBreakTags(u"a<BR />b<br/>c<br>"_s), u"a<BR />b<br/>c<br>"_s);
}

} // namespace
