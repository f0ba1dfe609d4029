/*
 * Checks the naming rules for backup entries. Timestamps are written with no leading zeros, and a
 * custom name is joined to the timestamp with an underscore. The program's prefixed entries are
 * picked out and ordered by the numbers in their timestamps. Custom names are tested against
 * reserved leading words, Windows device names, trailing dots or blanks, and eight forbidden
 * characters.
 */
#include "backup/backup_naming.h"
#include "platform/files/name_rules.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TimestampCase {
    QDateTime moment;
    QString expected;
};

TEST(BackupTimestamp, WritesEveryFieldWithoutLeadingZeros) {
    const QTimeZone shanghai("Asia/Shanghai");
    // The first three moments are in local time and the last is in Shanghai time. Each expected
    // string shows that millisecond fields such as 5 or 37 are not padded either.
    const TimestampCase cases[] = {
        {QDateTime(QDate(2014, 3, 25), QTime(14, 5, 9, 37)), u"2014-3-25_14_5_9_37"_s},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), u"2024-12-31_23_59_59_999"_s},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 0)), u"2025-1-1_0_0_0_0"_s},
        // Half past midnight in Shanghai is still the day before in UTC; the
        // date must come from the same clock as the hour.
        {QDateTime(QDate(2014, 3, 26), QTime(0, 30, 0, 5), shanghai), u"2014-3-26_0_30_0_5"_s},
    };
    for (const TimestampCase& c : cases)
        EXPECT_EQ(backup::BackupTimestamp(c.moment), c.expected) << c.expected.toStdString();
}

TEST(BackupEntryName, JoinsTheCustomNameWithAnUnderscore) {
    const QString timestamp = u"2014-3-25_14_5_9_37"_s;
    // The custom name is neither checked nor trimmed here. An empty name yields the bare
    // timestamp, while "?" and a lone blank pass through as they are.
    const std::pair<QString, QString> cases[] = {
        {QString(), u"2014-3-25_14_5_9_37"_s},
        {u"beforeupdate"_s, u"beforeupdate_2014-3-25_14_5_9_37"_s},
        {u"更新前?"_s, u"更新前?_2014-3-25_14_5_9_37"_s},
        {u" "_s, u" _2014-3-25_14_5_9_37"_s},
    };
    for (const auto& [customName, expected] : cases)
        EXPECT_EQ(backup::entryName(customName, timestamp), expected);
}

// The program's own entries are put in the order they were made, which the
// names' text order (no leading zeros) does not give.
TEST(BackupEntryOrder, PrefixedEntriesNewestFirstByTheirTimestamp) {
    // Only four names qualify. "自动_" has no timestamp, "2024-10-1_0_0_0" has six fields, "10-01"
    // has a leading zero, and "x" and "+1" are not plain numbers. "自动备份_", a bare timestamp and
    // "还原前_" lack the exact prefix. Text order would put 2024-10-1 before 2024-9-30 and "_10"
    // before "_9", which is the reverse of how old the entries really are.
    const QStringList names{
        u"自动_2024-9-30_23_59_59_999"_s,
        u"自动_2024-10-1_0_0_0_0"_s,
        u"自动_2024-10-1_0_0_0_10"_s,
        u"自动_2024-10-1_0_0_0_9"_s,
        u"自动_"_s,
        u"自动_2024-10-1_0_0_0"_s,
        u"自动_2024-10-01_0_0_0_0"_s,
        u"自动_2024-10-1_0_0_0_x"_s,
        u"自动备份_2025-1-1_0_0_0_0"_s,
        u"2025-1-1_0_0_0_0"_s,
        u"还原前_2025-1-1_0_0_0_0"_s,
        u"自动_2024-10-1_0_0_0_+1"_s,
    };
    EXPECT_EQ(backup::entriesWithPrefixNewestFirst(names, backup::kAutomaticPrefix),
              (QStringList{u"自动_2024-10-1_0_0_0_10"_s, u"自动_2024-10-1_0_0_0_9"_s,
                           u"自动_2024-10-1_0_0_0_0"_s, u"自动_2024-9-30_23_59_59_999"_s}));
    EXPECT_EQ(backup::entriesWithPrefixNewestFirst(names, backup::kBeforeRestorePrefix),
              QStringList{u"还原前_2025-1-1_0_0_0_0"_s});
    // Parsing a written timestamp gives back its seven numbers, from year down to millisecond.
    const auto moment = backup::parseTimestamp(
        backup::BackupTimestamp(QDateTime(QDate(2014, 3, 25), QTime(14, 5, 9, 37))));
    ASSERT_TRUE(moment);
    EXPECT_EQ(*moment, (std::array<int, 7>{2014, 3, 25, 14, 5, 9, 37}));
}

// The reserved words count only as a leading match. "自动化" is refused while "我的自动" and " 自动" are
// not, and "还原" and "安装" alone fall short of "还原前" and "安装前".
TEST(CustomNameRules, ReservedWordsOnlyAtTheStart) {
    for (const QString& name :
         {u"自动"_s, u"自动_2024-1-1_0_0_0_0"_s, u"自动化"_s, u"还原前"_s, u"安装前的MOD"_s})
        EXPECT_TRUE(backup::startsWithReservedWord(name)) << name.toStdString();
    for (const QString& name : {QString(), u"我的自动"_s, u" 自动"_s, u"还原"_s, u"安装"_s})
        EXPECT_FALSE(backup::startsWithReservedWord(name)) << name.toStdString();
}

// Device names match in any case. COM and LPT are followed by one digit from 0 to 9 or by "¹". An
// extension, even after a blank, does not free the name. A trailing dot or blank is refused, a
// leading blank is not, and COM10, AUX1 and CONSOLE are allowed.
TEST(CustomNameRules, WindowsDeviceNamesAndTrailingDotsOrBlanks) {
    for (const QString& name :
         {u"CON"_s, u"con"_s, u"Nul"_s, u"aux"_s, u"PRN"_s, u"COM1"_s, u"com9"_s, u"COM0"_s,
          u"LPT1"_s, u"lpt9"_s, u"COM\u00b9"_s, u"CON.txt"_s, u"nul.tar.gz"_s, u"CON .txt"_s,
          u"存档."_s, u"存档 "_s, u" "_s})
        EXPECT_TRUE(backup::isWindowsReservedName(name)) << name.toStdString();
    for (const QString& name : {QString(), u"CONSOLE"_s, u"COM10"_s, u"LPT"_s, u"COMA"_s,
                                u"my CON"_s, u"AUX1"_s, u"v1.0.x"_s, u" 存档"_s})
        EXPECT_FALSE(backup::isWindowsReservedName(name)) << name.toStdString();
}

TEST(ForbiddenNameCharacters, ExactlyTheEightAreRefused) {
    for (const QString& name :
         {u"a\\b"_s, u"a/b"_s, u"a:b"_s, u"a*b"_s, u"a\"b"_s, u"a<b"_s, u"a>b"_s, u"x|y"_s, u"|"_s})
        EXPECT_TRUE(files::holdsForbiddenCharacter(name)) << name.toStdString();
    for (const QString& name : {QString(), u"why?"_s, u"存档"_s, u"a.b c_d-e"_s, u"（中文）：｜"_s})
        EXPECT_FALSE(files::holdsForbiddenCharacter(name)) << name.toStdString();
}

} // namespace
