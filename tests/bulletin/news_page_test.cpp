#include "bulletin/news_page.h"
#include "fake_desktop_services.h"

#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Lets the test ask the page what it does with a navigation.
class InspectedNewsPage : public NewsPage {
public:
    using NewsPage::acceptNavigationRequest;
    using NewsPage::createWindow;
    using NewsPage::NewsPage;
};

QString plainTextOf(QWebEnginePage& page) {
    QString text;
    bool answered = false;
    page.toPlainText([&](const QString& result) {
        text = result;
        answered = true;
    });
    const bool done = QTest::qWaitFor([&] { return answered; }, 10000);
    return done ? text : u"(no answer)"_s;
}

} // namespace

class NewsPageTest : public QObject {
    Q_OBJECT

private slots:
    void rendersMarkupWithoutRunningScripts();
    void clickedLinksGoToTheDefaultBrowserOnlyForWebAddresses();
};

void NewsPageTest::rendersMarkupWithoutRunningScripts() {
    FakeDesktopServices services;
    QWebEngineView view;
    auto* page = new InspectedNewsPage(services, &view);
    view.setPage(page);
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->setHtml(u"<h2>最新资讯</h2><p>新版本<b>已经发布</b></p>"
                  u"<script>document.body.innerHTML = 'script ran';</script>"_s);
    QVERIFY(loaded.wait(20000));
    const QString text = plainTextOf(*page);
    QVERIFY2(text.contains(u"最新资讯"_s) && text.contains(u"新版本已经发布"_s), qPrintable(text));
    QVERIFY(!text.contains(u"<b>"_s));
    QVERIFY(!text.contains(u"script ran"_s));
}

void NewsPageTest::clickedLinksGoToTheDefaultBrowserOnlyForWebAddresses() {
    FakeDesktopServices services;
    InspectedNewsPage page(services);
    using Type = QWebEnginePage::NavigationType;
    QVERIFY(!page.acceptNavigationRequest(QUrl(u"https://127.0.0.1/news/a.html"_s),
                                          Type::NavigationTypeLinkClicked, true));
    QVERIFY(!page.acceptNavigationRequest(QUrl(u"file:///etc/passwd"_s),
                                          Type::NavigationTypeLinkClicked, true));
    QVERIFY(!page.acceptNavigationRequest(QUrl(u"http://127.0.0.1/b.html"_s),
                                          Type::NavigationTypeLinkClicked, false));
    QCOMPARE(services.openedAddresses,
             (QStringList{u"https://127.0.0.1/news/a.html"_s, u"http://127.0.0.1/b.html"_s}));

    // The program's own writing of the document is not a click.
    QVERIFY(page.acceptNavigationRequest(QUrl(u"about:blank"_s), Type::NavigationTypeTyped, true));
    QCOMPARE(services.openedAddresses.size(), 2);
}

QTEST_MAIN(NewsPageTest)
#include "news_page_test.moc"
