/*
 * Produces the bulletin fixture in the form the server sends: text from the resource with every
 * line break made CR LF, and any text encoded as code page 936.
 */
#include "fixture_page.h"

#include "platform/text/codepage.h"

#include <QFile>

namespace fixture {

QByteArray asServedPage(const QString& text) {
    QString page = text;
    // Folding CR LF to LF first keeps an existing CR LF from turning into CR CR LF.
    page.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    page.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return codepage::toCp936(page);
}

QString bulletinPageText() {
    QFile file(QStringLiteral(":/fixtures/bulletin.html"));
    // A missing resource gives an empty page.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString page = QString::fromUtf8(file.readAll());
    page.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    page.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return page;
}

QByteArray bulletinPageBytes() {
    return asServedPage(bulletinPageText());
}

} // namespace fixture
