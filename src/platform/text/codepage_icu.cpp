#include "platform/text/codepage_std.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Qt's "windows-936" comes from ICU. Qt's "GB2312" is not that code page:
// it decodes 0x80 differently.
namespace codepage {

std::string encodeCp936(std::u16string_view text) {
    QStringEncoder encoder("windows-936");
    const QByteArray bytes = encoder.encode(QStringView(text.data(), qsizetype(text.size())));
    return bytes.toStdString();
}

std::u16string decodeCp936(std::string_view bytes) {
    QStringDecoder decoder("windows-936");
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return text.toStdU16String();
}

} // namespace codepage
