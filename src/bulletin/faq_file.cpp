/*
 * Turns FAQ text into code page 936 bytes with one closing CR LF, and turns such bytes back into
 * text whose every line ends in CR LF; the write and read helpers wrap these two with QFile.
 */
#include "bulletin/faq_file.h"

#include "platform/text/codepage.h"

#include <QFile>

namespace bulletin {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QByteArray faqFileBytes(const QString& faqText) {
    return codepage::toCp936(faqText + kCrLf);
}

QString faqTextFromFileBytes(const QByteArray& bytes) {
    // In code page 936 the bytes CR and LF never occur inside a two-byte
    // character, so the text can be split after decoding.
    const QString text = codepage::fromCp936(bytes);
    QString shown;
    qsizetype lineStart = 0;
    // Example: "a\rb\r\nc" gives "a\r\n" at the lone CR, "b\r\n" at CR LF (skipping the LF), then
    // "c\r\n" after the loop.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r')
            continue;
        shown += text.mid(lineStart, i - lineStart) + kCrLf;
        if (i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    // Text after the last CR still gets a CR LF; empty bytes give an empty string.
    if (lineStart < text.size())
        shown += text.mid(lineStart) + kCrLf;
    return shown;
}

bool writeFaqFile(const QString& path, const QString& faqText) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = faqFileBytes(faqText);
    // A short write counts as failure, though the file was already emptied.
    return file.write(bytes) == bytes.size();
}

std::optional<QString> readFaqFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return faqTextFromFileBytes(file.readAll());
}

} // namespace bulletin
