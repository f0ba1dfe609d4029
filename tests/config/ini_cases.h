/*
 * Holds the shared read and write case tables. Each case is a named input paired with the exact
 * bytes or value expected, so both checks compare against one expectation. Each table is built
 * once on first use as a function-local static and returned by reference. This keeps the
 * references handed to ValuesIn valid for the whole test run.
 */
#pragma once

// Cases of the option.ini engine in the section "option": the engine's own
// test checks them, and the Windows build checks the same cases against
// GetPrivateProfileStringA and WritePrivateProfileStringA.

#include <optional>
#include <string>
#include <vector>

namespace inicases {

// content is the whole file as bytes, and key is the name looked up in section option. name
// becomes a test name, so it may hold only letters, digits and underscores.
struct ReadCase {
    const char* name;
    std::string content;
    std::string key;
    std::optional<std::string> expected; // nothing: the caller's default
};

// before is the file's bytes, and after is the exact file expected once key is set to value, line
// endings included.
struct WriteCase {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
};

// The read rules these cases fix: section and key names match regardless of ASCII letter case,
// while names with double-byte characters match exactly. Blanks around the value and one balanced
// pair of quotes are stripped, and the first matching key wins. A line starting with a semicolon
// is a comment, and a key line with no equals sign gives nothing. A bracket line without its
// closing bracket, or whose closing bracket is part of a double-byte character, does not start a
// new section.
inline const std::vector<ReadCase>& readCases() {
    static const std::vector<ReadCase> cases{
        {"Plain", "[option]\r\nWeb=1\r\n", "Web", "1"},
        {"KeyCaseIgnored", "[option]\r\nGAMEPATH=C:\\Game\r\n", "GamePath", "C:\\Game"},
        {"SectionCaseIgnored", "[OPTION]\r\nWeb=2\r\n", "Web", "2"},
        {"EmptyValueIsEmptyText", "[option]\r\nGamePath=\r\n", "GamePath", ""},
        {"MissingKey", "[option]\r\nWeb=1\r\n", "Opengl", std::nullopt},
        {"MissingSection", "[other]\r\nWeb=1\r\n", "Web", std::nullopt},
        {"EmptyFile", "", "Web", std::nullopt},
        {"KeyInOtherSectionOnly", "[other]\r\nWeb=1\r\n[option]\r\nX=2\r\n", "Web", std::nullopt},
        {"BlanksAroundTrimmed", "[option]\r\n  Web  =  1 \t\r\n", "Web", "1"},
        {"BlanksInsideKept", "[option]\r\nGamePath=C:\\Program Files\\SB\r\n", "GamePath",
         "C:\\Program Files\\SB"},
        {"QuotesStripped", "[option]\r\nGamePath=\"C:\\A B\"\r\n", "GamePath", "C:\\A B"},
        {"UnbalancedQuoteKept", "[option]\r\nGamePath=\"C:\\A\r\n", "GamePath", "\"C:\\A"},
        {"FirstKeyWins", "[option]\r\nWeb=1\r\nWeb=2\r\n", "Web", "1"},
        {"LfOnlyLines", "[option]\nWeb=1\nOpengl=0\n", "Opengl", "0"},
        {"CommentLineIsNotTheKey", "[option]\r\n;Web=1\r\nWeb=0\r\n", "Web", "0"},
        {"ValueWithEquals", "[option]\r\nServer=a=b\r\n", "Server", "a=b"},
        {"HeaderWithBlanks", " [ option ] \r\nWeb=1\r\n", "Web", "1"},
        {"KeyWithoutEqualsHasNoValue", "[option]\r\nWeb\r\nWeb=1\r\n", "Web", std::nullopt},
        {"DoubleByteNamesMatchExactly", "[option]\r\n\x81\x41=1\r\n", "\x81\x61", std::nullopt},
        {"HeaderWithoutBracketIsAKeyLine", "[option]\r\nWeb=1\r\n[other\r\nTTF=2\r\n", "TTF", "2"},
        {"BracketInsideADoubleByteCharacter", "[option]\r\n[\x81]\r\nWeb=1\r\n", "Web", "1"}};
    return cases;
}

// The write rules: an existing key, even one without an equals sign, is replaced in place and
// keeps its stored spelling. A new key goes after the section's last line and before its trailing
// blank lines. A missing section is appended at the end, after a CRLF is added to an unterminated
// last line. Written lines end in CRLF, while untouched lines keep their own endings, as the
// LF-only section shows.
inline const std::vector<WriteCase>& writeCases() {
    static const std::vector<WriteCase> cases{
        {"NewFile", "", "Server", "127.0.0.1", "[option]\r\nServer=127.0.0.1\r\n"},
        {"AppendsKeyAtEndOfSection", "[option]\r\nServer=a\r\n", "GamePath", "b",
         "[option]\r\nServer=a\r\nGamePath=b\r\n"},
        {"ReplacesInPlace", "[option]\r\nServer=a\r\nWeb=0\r\nTTF=1\r\n", "web", "1",
         "[option]\r\nServer=a\r\nWeb=1\r\nTTF=1\r\n"},
        {"OtherSectionsUntouched",
         "[first]\r\nWeb=9\r\n\r\n[option]\r\nWeb=0\r\n\r\n[last]\nx = y\n", "Web", "1",
         "[first]\r\nWeb=9\r\n\r\n[option]\r\nWeb=1\r\n\r\n[last]\nx = y\n"},
        {"NewKeyBeforeBlankLinesAndNextSection", "[option]\r\nServer=a\r\n\r\n[next]\r\nk=v\r\n",
         "Web", "0", "[option]\r\nServer=a\r\nWeb=0\r\n\r\n[next]\r\nk=v\r\n"},
        {"MissingSectionAppended", "[other]\r\nk=v", "Web", "0",
         "[other]\r\nk=v\r\n[option]\r\nWeb=0\r\n"},
        {"LastLineWithoutBreak", "[option]\r\nServer=a", "Web", "0",
         "[option]\r\nServer=a\r\nWeb=0\r\n"},
        {"EmptyValue", "[option]\r\nGamePath=x\r\n", "GamePath", "", "[option]\r\nGamePath=\r\n"},
        {"KeyWithoutEqualsGetsTheValue", "[option]\r\nWeb\r\nTTF=1\r\n", "web", "0",
         "[option]\r\nWeb=0\r\nTTF=1\r\n"}};
    return cases;
}

} // namespace inicases
