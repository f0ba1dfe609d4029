#include "bulletin/news_page.h"
#include "fake_desktop_services.h"

#include <QSignalSpy>
#include <QWebEngineProfile>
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
public:
    static void initMain() {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        NewsPage::registerDocumentScheme();
    }

private slots:
    void rendersMarkupWithoutRunningScripts();
    void clickedLinksGoToTheDefaultBrowserOnlyForWebAddresses();
    void onlyTheProgramsOwnLoadsReachTheView_data();
    void onlyTheProgramsOwnLoadsReachTheView();
};

void NewsPageTest::rendersMarkupWithoutRunningScripts() {
    FakeDesktopServices services;
    QWebEngineProfile profile; // outlives the page
    QWebEngineView view;
    auto* page = new InspectedNewsPage(services, &profile, &view);
    view.setPage(page);
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->showDocument(u"<h2>最新资讯</h2><p>新版本<b>已经发布</b></p>"
                       u"<script>document.body.innerHTML = 'script ran';</script>"_s);
    QVERIFY(loaded.wait(20000));
    QVERIFY(loaded.first().first().toBool());
    const QString text = plainTextOf(*page);
    QVERIFY2(text.contains(u"最新资讯"_s) && text.contains(u"新版本已经发布"_s), qPrintable(text));
    QVERIFY(!text.contains(u"<b>"_s));
    QVERIFY(!text.contains(u"script ran"_s));
}

void NewsPageTest::clickedLinksGoToTheDefaultBrowserOnlyForWebAddresses() {
    FakeDesktopServices services;
    QWebEngineProfile profile;
    InspectedNewsPage page(services, &profile);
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

void NewsPageTest::onlyTheProgramsOwnLoadsReachTheView_data() {
    using Type = QWebEnginePage::NavigationType;
    QTest::addColumn<QString>("address");
    QTest::addColumn<Type>("type");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("accepted");
    const QString remote = u"http://127.0.0.1/elsewhere.html"_s;
    QTest::newRow("the program blanks the view")
        << u"about:blank"_s << Type::NavigationTypeTyped << true << true;
    QTest::newRow("a typed remote page") << remote << Type::NavigationTypeTyped << true << false;
    QTest::newRow("a refresh") << remote << Type::NavigationTypeRedirect << true << false;
    QTest::newRow("a form") << remote << Type::NavigationTypeFormSubmitted << true << false;
    QTest::newRow("a step back") << u"about:blank"_s << Type::NavigationTypeBackForward << true
                                 << false;
    QTest::newRow("a reload") << remote << Type::NavigationTypeReload << true << false;
    QTest::newRow("anything else") << remote << Type::NavigationTypeOther << true << false;
    QTest::newRow("a frame inside the news")
        << remote << Type::NavigationTypeOther << false << true;
}

void NewsPageTest::onlyTheProgramsOwnLoadsReachTheView() {
    QFETCH(QString, address);
    QFETCH(QWebEnginePage::NavigationType, type);
    QFETCH(bool, mainFrame);
    QFETCH(bool, accepted);
    FakeDesktopServices services;
    QWebEngineProfile profile;
    InspectedNewsPage page(services, &profile);
    QCOMPARE(page.acceptNavigationRequest(QUrl(address), type, mainFrame), accepted);
    // None of them was the user's click on a link.
    QVERIFY(services.openedAddresses.isEmpty());
}

QTEST_MAIN(NewsPageTest)
#include "news_page_test.moc"
