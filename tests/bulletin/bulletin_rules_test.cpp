/*
 * Tests the bulletin's plain rules: which version text counts as newer, the exact forced-update
 * flag, when the ticker turns and how it rotates, and how FAQ text goes to and from code page 936
 * bytes with CRLF line ends. Case tables run in loops, and each failing check prints the input it
 * failed on.
 */
#include "bulletin/faq_file.h"
#include "bulletin/ticker_rule.h"
#include "bulletin/version_order.h"
#include "platform/text/codepage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The running version that every case in the version table is compared with.
const QString kCurrent = u"2.3.0.1"_s;

TEST(VersionOrder, NewerOnlyWhenAboveInTextOrder) {
    struct Case {
        std::optional<QString> latest;
        bool newer;
    };
    const Case cases[] = {
        {u"2.3.0.1"_s, false},     {u"2.3.0.2"_s, true},
        {u"2.10.0.0"_s, false},    {u"2.3.0.1<br />"_s, true},
        {u"2.3.0.1 "_s, true},     {u"2.3.0"_s, false},
        {u"2.3.0.0"_s, false},     {u"3"_s, true},
        {QString(), false},        {std::nullopt, false},
        {u"2.4.0.0-测试"_s, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulletin::newerVersionOffered(kCurrent, c.latest), c.newer)
            << qPrintable(c.latest.value_or(u"(no section)"_s));
}

TEST(VersionOrder, ComparesByCharacterCodeWithThePrefixFirst) {
    // A string that is a proper prefix of another sorts before it.
    EXPECT_TRUE(bulletin::textOrderLess(u"a"_s, u"ab"_s));
    EXPECT_FALSE(bulletin::textOrderLess(u"ab"_s, u"a"_s));
    // Upper case letters have lower codes than lower case ones.
    EXPECT_TRUE(bulletin::textOrderLess(u"Z"_s, u"a"_s));
    // Equal strings are not less, so an offered version equal to the current one is never newer.
    EXPECT_FALSE(bulletin::textOrderLess(u"x"_s, u"x"_s));
}

TEST(ForcedUpdate, OnlyTheExactWordYes) {
    EXPECT_TRUE(bulletin::isForcedUpdate(u"Yes"_s));
    // Case, blanks on either side, a trailing tag, an empty flag and a missing section all count
    // as not forced.
    for (const std::optional<QString>& flag :
         {std::optional<QString>(u"yes"_s), std::optional<QString>(u"Yes "_s),
          std::optional<QString>(u" Yes"_s), std::optional<QString>(u"YES"_s),
          std::optional<QString>(u"Yes<br />"_s), std::optional<QString>(u"No"_s),
          std::optional<QString>(QString()), std::optional<QString>()})
        EXPECT_FALSE(bulletin::isForcedUpdate(flag)) << qPrintable(flag.value_or(u"-"_s));
}

TEST(Ticker, TurnsOnlyWhenWiderThanTheRoom) {
    EXPECT_FALSE(bulletin::tickerTurns(0));
    // 12400 is the last width that stays still; one more turns it. The window test reaches this
    // unit as pixels times 15.
    EXPECT_FALSE(bulletin::tickerTurns(12400));
    EXPECT_TRUE(bulletin::tickerTurns(12401));
}

TEST(Ticker, MovesTheFirstCharacterToTheEnd) {
    EXPECT_EQ(bulletin::turnedByOneCharacter(u"公告：abc"_s), u"告：abc公"_s);
    // A line of one character, or none, comes back as it was.
    EXPECT_EQ(bulletin::turnedByOneCharacter(u"x"_s), u"x"_s);
    EXPECT_EQ(bulletin::turnedByOneCharacter(QString()), QString());
    // A whole turn gives the line back unchanged.
    QString line = u"欢迎使用 Quillmere！"_s;
    // Rotating as many times as the string has UTF-16 units gives the line back, because each turn
    // moves exactly one character.
    for (qsizetype i = 0; i < line.size(); ++i)
        line = bulletin::turnedByOneCharacter(line);
    EXPECT_EQ(line, u"欢迎使用 Quillmere！"_s);
    // A character outside the basic plane is not torn apart.
    EXPECT_EQ(bulletin::turnedByOneCharacter(u"😀ab"_s), u"ab😀"_s);
}

TEST(FaqFile, WrittenInCodePage936WithOneCrLfAfterTheText) {
    EXPECT_EQ(bulletin::faqFileBytes(u"问1\r\n答1"_s), codepage::toCp936(u"问1\r\n答1\r\n"_s));
    // Even empty text gets the one CRLF.
    EXPECT_EQ(bulletin::faqFileBytes(QString()), QByteArray("\r\n"));
}

TEST(FaqFile, ReadLinesEndAtCrLfOrLoneCrButNotAtLoneLf) {
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    // A CR directly before CRLF ends an empty line, so Q1\r\r\nA1 reads as Q1, an empty line and
    // A1. Empty bytes give empty text with no break added.
    const Case cases[] = {
        {"Q1\r\nA1\r\n", u"Q1\r\nA1\r\n"_s},
        {"Q1\r\nA1", u"Q1\r\nA1\r\n"_s}, // the last line gets its break
        {"Q1\rA1\r", u"Q1\r\nA1\r\n"_s}, // a lone CR ends a line
        {"Q1\nA1\n", u"Q1\nA1\n\r\n"_s}, // lone LFs stay inside one line
        {"Q1\r\n\r\nA1\r\n", u"Q1\r\n\r\nA1\r\n"_s},
        {"Q1\r\r\nA1", u"Q1\r\n\r\nA1\r\n"_s},
        {"", QString()},
        {"\r\n", u"\r\n"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulletin::faqTextFromFileBytes(c.bytes), c.shown) << c.bytes.toStdString();
    // Bytes encoded in code page 936 are decoded back to the same Chinese text, with the final
    // line break added.
    EXPECT_EQ(bulletin::faqTextFromFileBytes(codepage::toCp936(u"问：黑屏？\r\n答：勾选OpenGL"_s)),
              u"问：黑屏？\r\n答：勾选OpenGL\r\n"_s);
}

TEST(FaqFile, RoundTripThroughTheDisk) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(bulletin::kFaqFileName);
    // A file that does not exist reads as nullopt, not as empty text.
    EXPECT_EQ(bulletin::readFaqFile(path), std::nullopt);

    ASSERT_TRUE(bulletin::writeFaqFile(path, u"问：MOD 放在哪里？\r\n答：mods 文件夹。"_s));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), codepage::toCp936(u"问：MOD 放在哪里？\r\n答：mods 文件夹。\r\n"_s));
    file.close();
    EXPECT_EQ(bulletin::readFaqFile(path), u"问：MOD 放在哪里？\r\n答：mods 文件夹。\r\n"_s);

    // A shorter text empties the file first.
    ASSERT_TRUE(bulletin::writeFaqFile(path, u"x"_s));
    EXPECT_EQ(bulletin::readFaqFile(path), u"x\r\n"_s);

    // Writing into a folder that does not exist fails and does not create the folder.
    EXPECT_FALSE(bulletin::writeFaqFile(folder.filePath(u"missing/FAQ.txt"_s), u"x"_s));
}

} // namespace
