#include "config/ini_profile.h"

#include "platform/files/replace_file.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define QM_GETPID _getpid
#else
#include <unistd.h>
#define QM_GETPID getpid
#endif

namespace ini {
namespace {

// One line of the file with its own terminator, so untouched lines are
// written back byte for byte.
struct Line {
    std::string_view text;
    std::string_view ending;
};

std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        std::size_t textEnd = lf;
        if (textEnd > start && content[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back(
            {content.substr(start, textEnd - start), content.substr(textEnd, lf + 1 - textEnd)});
        start = lf + 1;
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The first byte of a double-byte character of code page 936; its second
// byte may look like an ASCII letter or a bracket.
bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Names match without regard to the case of ASCII letters; double-byte
// characters must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (isLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Where the last "]" of text stands, never counting the second byte of a
// double-byte character.
std::size_t lastCloseBracket(std::string_view text) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isLeadByte(text[i]) && i + 1 < text.size())
            ++i;
        else if (text[i] == ']')
            found = i;
    }
    return found;
}

// The section name of a header line, or nothing for other lines.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = lastCloseBracket(line);
    if (close == std::string_view::npos)
        return std::nullopt; // "[" without "]" starts a key line, not a section
    return trim(line.substr(0, close));
}

struct Entry {
    std::string_view name;
    std::string_view value;
    bool hasValue;
};

// A key line: name and value around the first "=". A line without "=" is a
// name without a value: a write may give it one, a read does not find it.
Entry entryOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {trim(line), {}, false};
    return {trim(line.substr(0, eq)), trim(line.substr(eq + 1)), true};
}

// Where a section starts (its header line) and ends (one past its last line
// that is not blank), as line indices.
struct SectionSpan {
    std::size_t header;
    std::size_t lastContent;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (!name || !sameName(*name, section))
            continue;
        SectionSpan span{i, i + 1};
        for (std::size_t j = i + 1; j < lines.size() && !sectionName(lines[j].text); ++j)
            if (!trim(lines[j].text).empty())
                span.lastContent = j + 1;
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span,
                                   std::string_view key) {
    for (std::size_t j = span.header + 1; j < span.lastContent; ++j) {
        if (trim(lines[j].text).empty())
            continue;
        if (sameName(entryOf(lines[j].text).name, key))
            return j;
    }
    return std::nullopt;
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

constexpr std::string_view kCrLf = "\r\n";

} // namespace

std::optional<std::string> readValue(std::string_view content, std::string_view section,
                                     std::string_view key) {
    const auto lines = splitLines(content);
    const auto span = findSection(lines, section);
    if (!span)
        return std::nullopt;
    const auto keyLine = findKey(lines, *span, key);
    if (!keyLine)
        return std::nullopt;
    // The first line of that name decides, even when it has no value.
    const Entry entry = entryOf(lines[*keyLine].text);
    if (!entry.hasValue)
        return std::nullopt;
    return std::string(unquote(entry.value));
}

std::string writeValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
    const auto lines = splitLines(content);
    std::string newLine = std::string(key) + "=" + std::string(value);

    std::string out;
    out.reserve(content.size() + newLine.size() + section.size() + 8);
    auto append = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            out += lines[i].text;
            out += lines[i].ending;
        }
    };
    // A line that had no terminator (the file's last) gets one before anything
    // is written after it.
    auto endLine = [&] {
        if (!out.empty() && out.back() != '\n')
            out += kCrLf;
    };

    const auto span = findSection(lines, section);
    if (!span) {
        append(0, lines.size());
        endLine();
        out += '[';
        out += section;
        out += ']';
        out += kCrLf;
        out += newLine;
        out += kCrLf;
        return out;
    }
    if (const auto keyLine = findKey(lines, *span, key)) {
        // Keep the name as the file spells it.
        newLine = std::string(entryOf(lines[*keyLine].text).name) + "=" + std::string(value);
        append(0, *keyLine);
        out += newLine;
        out += lines[*keyLine].ending.empty() ? kCrLf : lines[*keyLine].ending;
        append(*keyLine + 1, lines.size());
        return out;
    }
    append(0, span->lastContent);
    endLine();
    out += newLine;
    out += kCrLf;
    append(span->lastContent, lines.size());
    return out;
}

std::string cutToBytes(std::string_view value, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < value.size()) {
        const auto c = static_cast<unsigned char>(value[end]);
        const std::size_t width = (c >= 0x81 && c <= 0xFE && end + 1 < value.size()) ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return std::string(value.substr(0, end));
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return content;
}

bool replaceFile(const std::filesystem::path& path, std::string_view content) {
    namespace fs = std::filesystem;
    // The new file goes beside the file a link leads to, so that the link
    // stays and the rename stays within one folder.
    const fs::path target = files::native::finalTarget(path);
    if (target.empty())
        return false;
    std::error_code ec;
    const auto status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            return false;
        // The read-only mark is honoured even for a user who could write anyway.
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
            return false;
    }
    fs::path temporary = target;
    temporary += ".tmp" + std::to_string(QM_GETPID());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    if (!files::native::replaceKeepingMode(temporary, target)) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::optional<std::string> readProfileString(const std::filesystem::path& file,
                                             std::string_view section, std::string_view key) {
    const auto content = readFile(file);
    if (!content)
        return std::nullopt;
    return readValue(*content, section, key);
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    const auto content = readFile(file);
    if (exists && !content)
        return false; // present but unreadable: never replace what cannot be kept
    return replaceFile(file, writeValue(content.value_or(std::string()), section, key, value));
}

} // namespace ini
