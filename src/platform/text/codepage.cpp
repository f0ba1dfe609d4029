/*
 * Converts between QString and code page 936 bytes by handing the string's UTF-16 units, viewed as
 * char16_t, to encodeCp936 and decodeCp936, and copying each result back into a Qt type.
 */
#include "platform/text/codepage.h"

#include "platform/text/codepage_std.h"

namespace codepage {

QByteArray toCp936(const QString& text) {
    const std::string bytes = encodeCp936(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString fromCp936(const QByteArray& bytes) {
    const std::u16string text =
        decodeCp936(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace codepage
