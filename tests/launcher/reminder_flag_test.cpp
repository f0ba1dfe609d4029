/*
 * Checks game::reminderShown over stored texts: only text that reads whole as a non-zero number
 * counts as shown, with a leading space or minus sign accepted.
 */
#include "launcher/reminder_flag.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ReminderFlag, OnlyANonZeroNumberMeansShown) {
    const std::pair<QString, bool> cases[] = {
        {u"0"_s, false},    {QString(), false}, {u"abc"_s, false}, {u"0.0"_s, false},
        {u"1abc"_s, false}, {u"1"_s, true},     {u"2"_s, true},    {u"0.5"_s, true},
        {u" 1"_s, true},    {u"-1"_s, true},
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(game::reminderShown(stored), shown) << stored.toStdString();
}

} // namespace
