/*
 * Converts text to and from code page 936 through Qt's windows-936 codec, with a fresh encoder or
 * decoder for each call.
 */
#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {

QByteArray toCp936(const QString& text) {
    QStringEncoder encoder("windows-936");
    return encoder.encode(text);
}

QString fromCp936(const QByteArray& bytes) {
    QStringDecoder decoder("windows-936");
    return decoder.decode(bytes);
}

} // namespace codepage
