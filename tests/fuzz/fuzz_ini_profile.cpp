// The option.ini engine on any file content: a value written is read back,
// every other value of the file reads as before, only the touched line's
// bytes are replaced, and the byte cut never splits a double-byte character.

#include "config/ini_profile.h"

#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <string_view>

namespace {

bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

bool isTrailByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Text that code page 936 can hold whole: every lead byte has its second
// byte, and no line break.
bool isWholeText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n')
            return false;
        if (isLeadByte(text[i])) {
            if (i + 1 == text.size() || !isTrailByte(text[i + 1]))
                return false;
            ++i;
        }
    }
    return true;
}

bool hasOuterBlank(std::string_view text) {
    return !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
}

// Names and values as the file format can carry them back: a key cannot
// hold "=" or open like a section header, outer blanks are trimmed on
// reading, and one pair of outer quotes is taken off.
bool isCarriedName(std::string_view name) {
    return isWholeText(name) && !hasOuterBlank(name);
}
bool isCarriedKey(std::string_view key) {
    return isCarriedName(key) && key.find('=') == std::string_view::npos &&
           (key.empty() || key.front() != '[');
}
bool isCarriedValue(std::string_view value) {
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return isWholeText(value) && !hasOuterBlank(value) && !quoted;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Could the engine take these for the same name? (Erring towards yes.)
bool maybeSameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

void checkCut(std::string_view value, std::size_t maxBytes) {
    const std::string cut = ini::cutToBytes(value, maxBytes);
    if (cut.size() > maxBytes || value.substr(0, cut.size()) != cut)
        std::abort();
    // Walk the characters: the cut ends on a boundary, and the next character
    // would not have fitted.
    std::size_t end = 0;
    while (end < cut.size())
        end += (isLeadByte(value[end]) && end + 1 < value.size()) ? 2 : 1;
    if (end != cut.size())
        std::abort();
    if (end < value.size()) {
        const std::size_t next = (isLeadByte(value[end]) && end + 1 < value.size()) ? 2 : 1;
        if (end + next <= maxBytes)
            std::abort();
    }
}

// Only one line of the old content may differ: what lies between the common
// head and the common tail of old and new holds no line end but its last byte.
void checkOnlyOneLineChanged(std::string_view before, std::string_view after) {
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::string_view removed = before.substr(head, before.size() - head - tail);
    const std::size_t lineEnd = removed.find('\n');
    if (lineEnd != std::string_view::npos && lineEnd + 1 != removed.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string otherSection = input.ConsumeRandomLengthString(16);
    const std::string otherKey = input.ConsumeRandomLengthString(16);
    const std::size_t maxBytes = input.ConsumeIntegralInRange<std::size_t>(0, 80);
    const std::string content = input.ConsumeRemainingBytesAsString();

    checkCut(value, maxBytes);

    // Whatever the bytes, reading and writing end normally.
    const auto otherBefore = ini::readValue(content, otherSection, otherKey);
    const std::string written = ini::writeValue(content, section, key, value);
    checkOnlyOneLineChanged(content, written);

    if (isCarriedName(section) && isCarriedKey(key) && isCarriedValue(value)) {
        if (ini::readValue(written, section, key) != value)
            std::abort();
        // Saving the same setting again finds its line: nothing is added.
        if (ini::writeValue(written, section, key, value) != written)
            std::abort();
    }

    const bool sameEntry = maybeSameName(section, otherSection) && maybeSameName(key, otherKey);
    if (!sameEntry && isCarriedName(section) && isCarriedKey(key) &&
        value.find('\n') == std::string::npos &&
        ini::readValue(written, otherSection, otherKey) != otherBefore)
        std::abort();
    return 0;
}
