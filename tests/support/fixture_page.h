#pragma once

#include <QByteArray>
#include <QString>

// The bulletin page of the tests and the demo: every section the program reads
// and a small catalogue. Kept as UTF-8 with LF in the source tree and served
// as the real page is: code page 936 with CR LF line breaks.
namespace fixture {

// The page text, lines joined by CR LF.
QString bulletinPageText();
// The page as the server sends it.
QByteArray bulletinPageBytes();
// Any text in the page's form: CR LF line breaks, code page 936.
QByteArray asServedPage(const QString& utf8Text);

} // namespace fixture
