#include "config/ini_profile.h"
#include "ini_cases.h"
#include "windows_folder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>
#include <windows.h>

// The option.ini engine against the Windows profile functions themselves:
// what one writes, the other must read, and both must give the same bytes.
//
// Wine stands in for Windows here. Where Wine is known to differ from
// Windows, the cases follow Windows and leave the difference out:
// - Wine rewrites the whole file on every write (blank lines dropped, blanks
//   around "=" removed, a blank line put before each section); Windows
//   changes only the line concerned. Written files are therefore compared by
//   their lines as the profile functions see them, not byte for byte.
// - Wine takes a UTF-8 byte-order mark as a request for UTF-8; Windows reads
//   the file in the ANSI code page all the same. No file here starts with one.
// - Wine finds keys outside any section under the section named "";
//   Windows does not. No case asks for that section.
// - A value in quotes whose text inside them is exactly one byte shorter
//   than the buffer: Wine cuts it to fit and then drops one more byte where
//   it expects the closing quote. Our engine returns the whole text; the
//   generated quoted values step over that one length.
// - Wine counts a double-byte character cut by the buffer's end in the
//   length it returns, though the text ends before it; the texts are compared.

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "option";
constexpr DWORD kBufferBytes = 256; // the program's buffer, NUL included
const std::string kDefault = "dflt";

std::string ansiPath(const fs::path& path) {
    const std::wstring wide = path.wstring();
    const int size =
        ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
    ansi.resize(ansi.size() - 1);
    return ansi;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string windowsRead(const fs::path& file, const std::string& key, const std::string& def) {
    char buffer[kBufferBytes] = {};
    const DWORD length =
        ::GetPrivateProfileStringA(std::string(kSection).c_str(), key.c_str(), def.c_str(), buffer,
                                   kBufferBytes, ansiPath(file).c_str());
    return std::string(buffer, ::strnlen(buffer, length));
}

bool windowsWrite(const fs::path& file, const std::string& key, const std::string& value) {
    return ::WritePrivateProfileStringA(std::string(kSection).c_str(), key.c_str(), value.c_str(),
                                        ansiPath(file).c_str());
}

// What ReadSetting gives: the value cut to what the buffer holds, or the default.
std::string ourRead(const fs::path& file, const std::string& key, const std::string& def) {
    const auto value = ini::readProfileString(file, kSection, key);
    return value ? ini::cutToBytes(*value, kBufferBytes - 1) : def;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// The file's lines as the profile functions see them: blank lines gone,
// blanks around names, "=" and values gone. Equal layouts mean the same
// sections and keys, in the same order, with the same values.
std::vector<std::string> layoutOf(const std::string& content) {
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = trimmed(raw);
        if (line.empty())
            continue;
        const auto close = line.rfind(']');
        if (line.front() == '[' && close != std::string::npos) {
            lines.push_back(line.substr(0, close + 1));
            continue;
        }
        const auto eq = line.find('=');
        lines.push_back(eq == std::string::npos
                            ? line
                            : trimmed(line.substr(0, eq)) + "=" + trimmed(line.substr(eq + 1)));
    }
    return lines;
}

std::string shown(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + "\n";
    return text;
}

// ---------------------------------------------------------------------------
// The engine's own case tables, asked of the Windows functions.

TEST(ProfileFunctions, ReadTheTableCasesAsTheEngineDoes) {
    WindowsFolder folder;
    int index = 0;
    for (const auto& c : inicases::readCases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / ("read" + std::to_string(index++) + ".ini");
        writeBytes(file, c.content);
        EXPECT_EQ(windowsRead(file, c.key, kDefault), c.expected.value_or(kDefault));
    }
}

TEST(ProfileFunctions, ReadWhatTheEngineWritesAndWriteWhatItReads) {
    WindowsFolder folder;
    int index = 0;
    for (const auto& c : inicases::writeCases()) {
        SCOPED_TRACE(c.name);
        // Ours written, Windows reading.
        const fs::path ours = folder / ("ours" + std::to_string(index) + ".ini");
        writeBytes(ours, ini::writeValue(c.before, kSection, c.key, c.value));
        EXPECT_EQ(windowsRead(ours, c.key, kDefault), c.value);
        // Windows written, ours reading; the same lines in the same order.
        const fs::path theirs = folder / ("theirs" + std::to_string(index++) + ".ini");
        writeBytes(theirs, c.before);
        ASSERT_TRUE(windowsWrite(theirs, c.key, c.value));
        EXPECT_EQ(ourRead(theirs, c.key, kDefault), c.value);
        EXPECT_EQ(layoutOf(bytesOf(theirs)), layoutOf(bytesOf(ours)));
    }
}

TEST(ProfileFunctions, FileCreatedByEitherSideReadsTheSame) {
    WindowsFolder folder;
    const std::vector<std::pair<std::string, std::string>> closing{
        {"Server", "127.0.0.1"},
        {"GamePath", "\xb5\xe3\xbb\xf7\xd3\xd2\xb2\xe0\xb0\xb4\xc5\xa5"}, // 点击右侧按钮 in 936
        {"ShowNew", "0"},
        {"LowerPriority", "0"},
        {"Opengl", "1"},
        {"Web", "0"}};
    for (const auto& [key, value] : closing) {
        ASSERT_TRUE(ini::writeProfileString(folder / "ours.ini", kSection, key, value));
        ASSERT_TRUE(windowsWrite(folder / "theirs.ini", key, value));
    }
    EXPECT_EQ(bytesOf(folder / "ours.ini"), bytesOf(folder / "theirs.ini"));
    for (const auto& [key, value] : closing) {
        EXPECT_EQ(windowsRead(folder / "ours.ini", key, kDefault), value);
        EXPECT_EQ(ourRead(folder / "theirs.ini", key, kDefault), value);
    }
}

// ---------------------------------------------------------------------------
// Generated files and calls, through both.

std::string gbk(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Chinese text in code page 936, among them characters whose second byte is
// an ASCII letter or a bracket, which a byte-wise reader could take for one.
const std::vector<std::string>& chineseWords() {
    static const std::vector<std::string> words{
        gbk({0xd3, 0xce, 0xcf, 0xb7}), // 游戏
        gbk({0xc2, 0xb7, 0xbe, 0xb6}), // 路径
        gbk({0xd1, 0xa1, 0xcf, 0xee}), // 选项
        gbk({0xb5, 0xe3, 0xbb, 0xf7}), // 点击
        gbk({0x81, 0x41}),
        gbk({0x81, 0x61}), // two characters apart only in "case"
        gbk({0x81, 0x5d}),
        gbk({0x81, 0x5b}),             // second byte "]" and "["
        gbk({0xd6, 0xd0, 0xce, 0xc4}), // 中文
    };
    return words;
}

class CaseGenerator {
public:
    explicit CaseGenerator(unsigned seed)
        : m_random(seed) {}

    bool chance(std::size_t percent) { return pick(100) < percent; }
    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }
    template <typename T> const T& oneOf(const std::vector<T>& items) {
        return items[pick(items.size())];
    }

    std::string chinese() { return oneOf(chineseWords()); }

    // ASCII letters in a random case; other bytes, and both bytes of a
    // double-byte character, as they are.
    std::string recased(const std::string& name) {
        std::string out = name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto c = static_cast<unsigned char>(out[i]);
            if (c >= 0x81 && c <= 0xfe) {
                ++i;
                continue;
            }
            if (std::isalpha(c) && chance(40))
                out[i] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
        }
        return out;
    }

    std::string keyName() {
        static const std::vector<std::string> names{
            "Web",           "GamePath", "Server",         "TTF", "NMR", "Opengl",
            "LowerPriority", "ShowNew",  "Key With Blank", "x"};
        return chance(20) ? chinese() + (chance(50) ? chinese() : "") : oneOf(names);
    }

    std::string longValue() {
        switch (pick(4)) {
        case 0:
            return std::string(250 + pick(10), 'a'); // 250..259 bytes around the limit
        case 1: {
            std::string text;
            const std::size_t characters = 125 + pick(6); // 250..260 bytes
            for (std::size_t i = 0; i < characters; ++i)
                text += gbk({0xd6, 0xd0});
            return text;
        }
        case 2: // a double-byte character across the 255th byte
            return std::string(254, 'b') + chinese() + "c";
        default: { // 252..257 bytes in quotes, except 255 (see above)
            const std::size_t inside = 252 + pick(5);
            return "\"" + std::string(inside < 255 ? inside : inside + 1, 'q') + "\"";
        }
        }
    }

    std::string value() {
        static const std::vector<std::string> plain{"",
                                                    "0",
                                                    "1",
                                                    "2",
                                                    "127.0.0.1",
                                                    "C:\\Program Files\\Starbound",
                                                    "a=b",
                                                    "1.5",
                                                    "\"quoted value\"",
                                                    "'single'",
                                                    "\"unbalanced",
                                                    "x\"",
                                                    "\"\"",
                                                    "\"a\"b\"",
                                                    "D:\\Games\\Starbound\\",
                                                    "two  blanks"};
        if (chance(10))
            return longValue();
        if (chance(25))
            return "C:\\" + chinese() + "\\" + chinese() + (chance(30) ? " x" : "");
        return oneOf(plain);
    }

    std::string blanks() {
        static const std::vector<std::string> kinds{"", "", "", " ", "  ", "\t", " \t "};
        return oneOf(kinds);
    }

    std::string sectionHeader(const std::string& name) {
        if (chance(10))
            return blanks() + "[" + name + "]" + blanks();
        return "[" + name + "]";
    }

    std::string optionName() {
        static const std::vector<std::string> spellings{"option", "OPTION", "Option", "oPtIoN"};
        return oneOf(spellings);
    }

    std::string otherSectionName() {
        static const std::vector<std::string> names{"other", "option2", "opt ion", "Server",
                                                    "options"};
        return chance(30) ? chinese() : oneOf(names);
    }

    std::string keyLine() {
        if (chance(8))
            return ";" + keyName() + "=" + value(); // a comment, or a key named ";..."
        if (chance(5))
            return keyName(); // no "="
        if (chance(3))
            return "[" + otherSectionName(); // no "]": a key line
        return blanks() + recased(keyName()) + blanks() + "=" + blanks() + value() + blanks();
    }

    std::string lineEnd() { return chance(85) ? "\r\n" : "\n"; }

    // A file of a few sections, the option section among them, sometimes
    // twice, sometimes not at all.
    std::string file() {
        std::string content;
        if (chance(15))
            content += "; written by hand" + lineEnd();
        const std::size_t sections = 1 + pick(4);
        const std::size_t optionAt = chance(10) ? sections : pick(sections);
        for (std::size_t s = 0; s < sections; ++s) {
            const bool option = s == optionAt || (s > optionAt && chance(10));
            content += sectionHeader(option ? optionName() : otherSectionName()) + lineEnd();
            const std::size_t keys = pick(6);
            for (std::size_t k = 0; k < keys; ++k) {
                if (chance(10))
                    content += blanks() + lineEnd();
                content += keyLine() + lineEnd();
            }
            if (chance(30))
                content += lineEnd();
        }
        if (chance(15) && !content.empty()) { // no line break at the very end
            while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
                content.pop_back();
        }
        return content;
    }

private:
    std::mt19937 m_random;
};

struct Disagreement {
    std::string what;
    std::string content;
};

std::string escaped(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n    ";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else
            out += ch;
    }
    return out;
}

TEST(ProfileFunctionsDifferential, GeneratedFilesAndCallsGiveTheSameAnswers) {
    constexpr int kFiles = 250;
    constexpr int kReadsPerFile = 3;
    WindowsFolder folder;
    CaseGenerator generate(936);
    std::vector<Disagreement> disagreements;
    int reads = 0;
    int writes = 0;

    for (int n = 0; n < kFiles; ++n) {
        const std::string content = generate.file();
        const fs::path file = folder / ("gen" + std::to_string(n) + ".ini");
        writeBytes(file, content);

        for (int r = 0; r < kReadsPerFile; ++r) {
            const std::string key = generate.recased(generate.keyName());
            const std::string theirs = windowsRead(file, key, kDefault);
            const std::string ours = ourRead(file, key, kDefault);
            ++reads;
            if (theirs != ours)
                disagreements.push_back({"read " + escaped(key) + ": Windows \"" + escaped(theirs) +
                                             "\", ours \"" + escaped(ours) + "\"",
                                         content});
        }

        const std::string key = generate.recased(generate.keyName());
        const std::string value = generate.value();
        const fs::path ours = folder / ("gen" + std::to_string(n) + "-ours.ini");
        const fs::path theirs = folder / ("gen" + std::to_string(n) + "-theirs.ini");
        writeBytes(ours, ini::writeValue(content, kSection, key, value));
        writeBytes(theirs, content);
        windowsWrite(theirs, key, value);
        ++writes;
        const std::string what = "write " + escaped(key) + "=" + escaped(value) + ": ";
        const std::string readBackTheirs = windowsRead(ours, key, kDefault);
        const std::string readBackOurs = ourRead(theirs, key, kDefault);
        const std::string expected = windowsRead(theirs, key, kDefault);
        if (readBackTheirs != expected || readBackOurs != expected)
            disagreements.push_back({what + "read back \"" + escaped(expected) +
                                         "\" by Windows, \"" + escaped(readBackTheirs) +
                                         "\" by Windows from ours, \"" + escaped(readBackOurs) +
                                         "\" by ours",
                                     content});
        const auto layoutOurs = layoutOf(bytesOf(ours));
        const auto layoutTheirs = layoutOf(bytesOf(theirs));
        if (layoutOurs != layoutTheirs)
            disagreements.push_back({what + "lines differ; Windows:\n" + shown(layoutTheirs) +
                                         "ours:\n" + shown(layoutOurs),
                                     content});
    }

    std::cout << "[ compared ] " << reads << " reads and " << writes << " writes on " << kFiles
              << " generated files, " << disagreements.size() << " disagreements\n";
    for (std::size_t i = 0; i < disagreements.size() && i < 15; ++i)
        ADD_FAILURE() << disagreements[i].what << "\n  file:\n    "
                      << escaped(disagreements[i].content);
    EXPECT_TRUE(disagreements.empty());
    EXPECT_GE(reads + writes, 300);
}

} // namespace
