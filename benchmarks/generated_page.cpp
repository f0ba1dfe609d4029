/*
 * Builds the synthetic bulletin page that the page benchmarks read. pageText writes the header
 * sections, a [MODNAME] list and one block per MOD. Even-indexed MODs get a single block at the
 * last version, while odd-indexed MODs get a version list and one block per version. generatedPage
 * sizes the descriptions so that the page's code page 936 bytes land near the requested count. It
 * returns the page as text and as bytes, with the last odd-indexed MOD and the last version for
 * lookups.
 */
#include "generated_page.h"

#include "platform/text/codepage.h"

#include <QStringList>
#include <algorithm>

namespace {

// Zero-padded to four digits, so 7 gives "Starfarer Workshop 0007" and name.right(4) below yields
// "0007".
QString modName(int index) {
    return QStringLiteral("Starfarer Workshop %1").arg(index, 4, 10, QChar(u'0'));
}

const QStringList kVersions = {QStringLiteral("0.9"), QStringLiteral("1.0"), QStringLiteral("1.2")};

// Nine fields, each closed by the marker, as the catalogue writes them.
QString detailFields(const QString& marker, const QString& name, const QString& version,
                     const QString& description) {
    const QStringList fields = {
        QStringLiteral("星际工坊%1").arg(version),
        name,
        QStringLiteral("Beta v. Angry Koala"),
        version,
        QStringLiteral("2014年4月2日"),
        version,
        description,
        QStringLiteral("http://127.0.0.1/download/%1/%2").arg(name.right(4), version),
        QStringLiteral("暂无")};
    QString text;
    for (const QString& field : fields)
        text += field + marker;
    return text;
}

QString pageText(int modCount, int descriptionLines) {
    const QString description =
        QStringLiteral("为飞船添加新的家具与照明。<br />\r\n").repeated(descriptionLines);
    QString text = QStringLiteral(
        "<html><head><title>Quillmere 公告帖</title></head><body>\r\n"
        "[Announcement]欢迎使用 Quillmere！[Announcement]<br />\r\n"
        "[Version]2.3.0.1[Version]<br />\r\n[ForcedUpdates]No[ForcedUpdates]<br />\r\n"
        "[Download]http://127.0.0.1/download.html[Download]<br />\r\n"
        "[new]<h2>最新资讯</h2>[new]<br />\r\n[FAQ]问：<br />\r\n答：[FAQ]<br />\r\n"
        "[LastUpdateTime]2014年4月2日[LastUpdateTime]\r\n[MODNAME]");
    for (int i = 0; i < modCount; ++i)
        text += modName(i) + (i + 1 < modCount ? QStringLiteral("<br />\r\n") : QString());
    text += QStringLiteral("[MODNAME]\r\n");
    for (int i = 0; i < modCount; ++i) {
        const QString name = modName(i);
        const QString marker = u'[' + name + u']';
        if (i % 2 == 0) {
            text += marker + marker + detailFields(marker, name, kVersions.last(), description);
        } else {
            text += marker + kVersions.join(QStringLiteral("<br />\r\n")) + marker +
                    QStringLiteral("\r\n");
            for (const QString& version : kVersions) {
                const QString versionMarker = u'[' + name + u' ' + version + u']';
                text += versionMarker + detailFields(versionMarker, name, version, description) +
                        QStringLiteral("\r\n");
            }
        }
        text += QStringLiteral("\r\n");
    }
    return text + QStringLiteral("</body></html>");
}

} // namespace

GeneratedPage generatedPage(int modCount, int targetBytes) {
    // The bytes grow by the same amount with each line of description.
    const qsizetype bare = codepage::toCp936(pageText(modCount, 0)).size();
    const qsizetype perLine = codepage::toCp936(pageText(modCount, 1)).size() - bare;
    // Adding perLine / 2 rounds to the nearest line count. With bare 1,000,000 and perLine 50,000,
    // a target of 2,097,152 gives (1,097,152 + 25,000) / 50,000 = 22 lines. A target below bare
    // clamps to 0.
    const int lines = int(std::max<qsizetype>(0, (targetBytes - bare + perLine / 2) / perLine));

    GeneratedPage page;
    page.text = pageText(modCount, lines);
    page.bytes = codepage::toCp936(page.text).toStdString();
    // Odd indexes carry the version list. 2,000 MODs gives index 1999, and 2,001 MODs skips the
    // even index 2000 and also gives 1999.
    page.lastMod = modName(modCount % 2 == 0 ? modCount - 1 : modCount - 2);
    page.lastVersion = kVersions.last();
    return page;
}
