#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// "FAQ.txt" in the program folder: the local copy of the FAQ, in code page
// 936 with CR LF line ends. Every online load rewrites it; it is read only
// when the server does not answer.
namespace bulletin {

inline const QString kFaqFileName = QStringLiteral("FAQ.txt");

// The file's bytes for a FAQ text: the text in code page 936 and one CR LF.
QByteArray faqFileBytes(const QString& faqText);

// The text shown from the file's bytes. A line ends at CR LF or a lone CR (a
// lone LF stays inside its line, as Windows line input reads it); each line
// is followed by CR LF, the last one too.
QString faqTextFromFileBytes(const QByteArray& bytes);

// Creates or empties the file and writes the text; false when that failed.
bool writeFaqFile(const QString& path, const QString& faqText);
// The text read from the file, or nothing when it is missing or unreadable.
std::optional<QString> readFaqFile(const QString& path);

} // namespace bulletin
