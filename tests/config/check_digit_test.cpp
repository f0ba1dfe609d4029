/*
 * Checks checkdigit, which maps the text stored for a check box to one of its three states and
 * back. stateOf trims blanks, rounds a number to the nearest whole with ties going to the even
 * one, and accepts only 0, 1 and 2. digitOf writes the state as one digit, and isOn treats both
 * checked states as on.
 */
#include "config/check_digit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DigitCase {
    QString stored;
    std::optional<Qt::CheckState> state; // nothing: the box keeps its design state
};

TEST(CheckDigit, StoredTextGivesTheBoxState) {
    const DigitCase cases[] = {
        {u"0"_s, Qt::Unchecked},
        {u"1"_s, Qt::Checked},
        {u"2"_s, Qt::PartiallyChecked},
        // Fractions round to the nearest whole number, halves to the even one.
        {u"0.4"_s, Qt::Unchecked},
        {u"0.5"_s, Qt::Unchecked},
        {u"0.6"_s, Qt::Checked},
        {u"1.5"_s, Qt::PartiallyChecked},
        {u"2.5"_s, Qt::PartiallyChecked},
        {u"-0.4"_s, Qt::Unchecked},
        {u" 1 "_s, Qt::Checked},
        // Nothing that can be applied.
        {QString(), std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"7"_s, std::nullopt},
        {u"2.6"_s, std::nullopt},
        {u"-1"_s, std::nullopt},
        {u"1abc"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u"inf"_s, std::nullopt},
    };
    // Worked cases: 2.6 rounds to 3, which is no state, while 2.5 ties to the even 2. Each stored
    // text is streamed into the failure message so a failing case names itself.
    for (const DigitCase& c : cases)
        EXPECT_EQ(checkdigit::stateOf(c.stored), c.state) << c.stored.toStdString();
}

TEST(CheckDigit, StateIsWrittenAsOneDigit) {
    EXPECT_EQ(checkdigit::digitOf(Qt::Unchecked), u"0"_s);
    EXPECT_EQ(checkdigit::digitOf(Qt::Checked), u"1"_s);
    EXPECT_EQ(checkdigit::digitOf(Qt::PartiallyChecked), u"2"_s);
    EXPECT_FALSE(checkdigit::isOn(Qt::Unchecked));
    EXPECT_TRUE(checkdigit::isOn(Qt::Checked));
    EXPECT_TRUE(checkdigit::isOn(Qt::PartiallyChecked));
}

} // namespace
