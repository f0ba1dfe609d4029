#pragma once

#include <QByteArray>
#include <QString>

// The program's own files (option.ini, FAQ.txt, .modinfo) and the bulletin page
// are in code page 936. Qt's "GB2312" codec is not that code page (it decodes
// 0x80 differently), so every conversion goes through these two.
namespace codepage {

// A character the code page cannot hold becomes "?".
QByteArray toCp936(const QString& text);
QString fromCp936(const QByteArray& bytes);

} // namespace codepage
