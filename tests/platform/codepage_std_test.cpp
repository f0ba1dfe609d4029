#include "platform/text/codepage_std.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

// One table for both systems: built on Linux against Qt's ICU tables and
// for Windows against the system's own, run under Wine. What the program
// writes into option.ini or reads from the bulletin page must not depend on
// which system it runs on.

namespace {

using namespace std::string_view_literals;

struct EncodeCase {
    const char* name;
    std::u16string_view text;
    std::string_view bytes;
};

const EncodeCase kEncodeCases[] = {
    {"ascii_and_line_ends", u"[option]\r\nGamePath=D:\\Game\\"sv,
     "[option]\r\nGamePath=D:\\Game\\"sv},
    {"chinese", u"中文路径"sv, "\xD6\xD0\xCE\xC4\xC2\xB7\xBE\xB6"sv},
    {"euro_is_0x80", u"€"sv, "\x80"sv},
    {"middle_dot", u"·"sv, "\xA1\xA4"sv},
    {"pinyin_letter", u"é"sv, "\xA8\xA6"sv},
    {"fullwidth_form", u"（１）"sv, "\xA3\xA8\xA3\xB1\xA3\xA9"sv},
    {"nul_kept", u"a\0b"sv, "a\0b"sv},
    {"private_use_of_0xff", u"a\uF8F5"sv, "a\xFF"sv},
    // Nothing is replaced by a look-alike: "o" for "ö" would name another folder.
    {"letter_not_held", u"Jörg"sv, "J?rg"sv},
    {"no_space_for_no_break_space", u"a\u00A0b"sv, "a?b"sv},
    {"korean", u"한국"sv, "??"sv},
    {"surrogate_pair_is_one_character", u"a😀b"sv, "a?b"sv},
    {"lone_surrogate",
     u"a\xD800"
     u"b"sv,
     "a?b"sv},
    {"empty", u""sv, ""sv},
};

class EncodeCp936 : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeCp936, GivesTheBytesOfTheCodePage) {
    EXPECT_EQ(codepage::encodeCp936(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeCp936, testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
};

const DecodeCase kDecodeCases[] = {
    {"ascii", "GamePath=C:\\"sv, u"GamePath=C:\\"sv},
    {"chinese", "\xD6\xD0\xCE\xC4"sv, u"中文"sv},
    {"euro_at_0x80", "\x80"sv, u"€"sv},
    {"single_byte_0xff", "\xFF"sv, u"\uF8F5"sv},
    {"ideographic_space", "\xA1\xA1"sv, u"\u3000"sv},
    {"user_defined_area", "\xAA\xA1"sv, u"\uE000"sv},
    {"nul_kept", "a\0b"sv, u"a\0b"sv},
    // A lead byte without its second byte: replaced, and the next byte read afresh.
    {"lead_before_space", "\x81 x"sv, u"\uFFFD x"sv},
    {"lead_before_delete", "\x81\x7F"sv, u"\uFFFD\x7F"sv},
    {"lead_before_0xff", "\x81\xFFx"sv, u"\uFFFD\uF8F5x"sv},
    {"four_bytes_of_gb18030", "\x81\x30\x81\x30"sv,
     u"\uFFFD"
     u"0\uFFFD"
     u"0"sv},
    {"lead_alone_at_the_end", "a\xB0"sv, u"a"sv},
    {"empty", ""sv, u""sv},
};

class DecodeCp936 : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCp936, GivesTheTextOfTheCodePage) {
    EXPECT_EQ(codepage::decodeCp936(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeCp936, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pair of a lead byte (0x81-0xFE) and a second byte (0x40-0xFE but
// 0x7F) is a character of the code page (GBK's, or one of its user-defined
// areas, which Windows maps to private use), and comes back as the same two
// bytes: no table lacks, loses or merges a character.
TEST(Cp936RoundTrip, EveryDoubleByteCharacterComesBack) {
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string bytes{char(lead), char(trail)};
            const std::u16string text = codepage::decodeCp936(bytes);
            if (text.find(u'\uFFFD') != std::u16string::npos)
                continue;
            ++defined;
            EXPECT_EQ(codepage::encodeCp936(text), bytes) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(defined, 126 * 190);
}

} // namespace
