#include "platform/text/codepage_std.h"

#include <climits>
#include <windows.h>

// Windows' own tables of code page 936. The whole text goes through one call
// when it converts cleanly, which it nearly always does; only a text with a
// fault is walked character by character, so that what replaces a fault does
// not depend on how one Windows version (or Wine) treats it.
namespace codepage {

namespace {

constexpr UINT kCodePage = 936;
constexpr char kUnheld = '?';
constexpr char16_t kReplacement = u'\uFFFD';
// The code page's single byte 0xFF is a private-use character on Windows
// and in ICU; Wine's table lacks it, so it is kept here too.
constexpr unsigned char kLastByte = 0xFF;
constexpr char16_t kLastByteCharacter = u'\uF8F5';

const wchar_t* wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
wchar_t* wide(char16_t* text) {
    return reinterpret_cast<wchar_t*>(text);
}

bool fitsInt(std::size_t size) {
    return size <= std::size_t(INT_MAX);
}

// Appends the bytes of one character; false when the code page lacks it.
bool encodeOne(std::u16string_view character, std::string& bytes) {
    char buffer[8];
    BOOL unheld = FALSE;
    const int length =
        WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide(character.data()),
                            int(character.size()), buffer, int(sizeof buffer), &kUnheld, &unheld);
    if (length <= 0 || unheld)
        return false;
    bytes.append(buffer, std::size_t(length));
    return true;
}

// Appends the character of one or two bytes; false when they make none.
bool decodeOne(std::string_view character, std::u16string& text) {
    wchar_t buffer[2];
    const int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, character.data(),
                                           int(character.size()), buffer, 2);
    if (length <= 0)
        return false;
    text.append(reinterpret_cast<const char16_t*>(buffer), std::size_t(length));
    return true;
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string encodeCp936(std::u16string_view text) {
    if (text.empty())
        return {};
    if (fitsInt(text.size())) {
        BOOL unheld = FALSE;
        const int length = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide(text.data()),
                                               int(text.size()), nullptr, 0, &kUnheld, &unheld);
        if (length > 0 && !unheld) {
            std::string bytes(std::size_t(length), '\0');
            WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide(text.data()),
                                int(text.size()), bytes.data(), length, &kUnheld, nullptr);
            return bytes;
        }
    }
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const bool pair =
            isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        const std::size_t units = pair ? 2 : 1;
        if (!encodeOne(text.substr(i, units), bytes))
            bytes.push_back(text[i] == kLastByteCharacter ? char(kLastByte) : kUnheld);
        i += units;
    }
    return bytes;
}

std::u16string decodeCp936(std::string_view bytes) {
    if (bytes.empty())
        return {};
    if (fitsInt(bytes.size())) {
        const int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                               int(bytes.size()), nullptr, 0);
        if (length > 0) {
            std::u16string text(std::size_t(length), u'\0');
            MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                wide(text.data()), length);
            return text;
        }
    }
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const bool lead = IsDBCSLeadByteEx(kCodePage, static_cast<unsigned char>(bytes[i])) != 0;
        if (lead && i + 1 == bytes.size())
            break; // a lead byte alone at the end: dropped
        if (lead && decodeOne(bytes.substr(i, 2), text)) {
            i += 2;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (lead)
            text.push_back(kReplacement);
        else if (!decodeOne(bytes.substr(i, 1), text))
            text.push_back(byte == kLastByte ? kLastByteCharacter : kReplacement);
        ++i;
    }
    return text;
}

} // namespace codepage
