#include "fake_desktop_services.h"
#include "webviews/news_document_server.h"
#include "webviews/news_page.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lets the test ask the page what it does with a navigation.
class InspectedNewsPage : public NewsPage {
public:
    using NewsPage::acceptNavigationRequest;
    using NewsPage::createWindow;
    using NewsPage::NewsPage;
};

// Turns the asynchronous toPlainText callback into a return value by running the event loop until
// the callback has set answered, for up to ten seconds.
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

// A status of 0 marks a request that got no reply in time.
struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray referrerPolicy;
    QByteArray body;
};

// One request to the document server, as a client on the machine would make it.
Fetched fetch(const QUrl& url, const QByteArray& method = "GET") {
    QNetworkAccessManager network;
    // sendCustomRequest lets the same helper send GET, HEAD and POST; the reply is declared after
    // the manager, so it is destroyed first.
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(QNetworkRequest(url), method));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // On timeout the result is empty, so a status comparison fails with 0.
    if (!finished.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
            reply->rawHeader("Referrer-Policy"), reply->readAll()};
}

// Only the path is replaced; scheme, host and port stay those of the given address.
QUrl withPath(QUrl url, const QString& path) {
    url.setPath(path);
    return url;
}

} // namespace

class NewsPageTest : public QObject {
    Q_OBJECT
private slots:
    void serverGivesTheCurrentDocumentOnly();
    void serverGivesADocumentOfAnySize();
    void onlyTheCurrentDocumentAddressIsTheProgramsOwn();
    void rendersMarkupWithoutRunningScripts();
    void clickedLinksGoToTheDefaultBrowserOnlyForWebAddresses();
    void onlyTheProgramsOwnLoadsReachTheView_data();
    void onlyTheProgramsOwnLoadsReachTheView();
};

void NewsPageTest::serverGivesTheCurrentDocumentOnly() {
    NewsDocumentServer server;
    const QString first = u"<p>第一篇</p><meta charset=\"gb2312\">"_s;
    const QUrl firstAddress = server.publish(first);
    QCOMPARE(firstAddress.host(), u"127.0.0.1"_s);
    QVERIFY(server.serves(firstAddress));

    const Fetched served = fetch(firstAddress);
    QCOMPARE(served.status, 200);
    // The charset is the server's word, whatever the fragment says.
    QCOMPARE(served.contentType, QByteArray("text/html; charset=utf-8"));
    QCOMPARE(served.referrerPolicy, QByteArray("no-referrer"));
    QCOMPARE(QString::fromUtf8(served.body), first);
    QCOMPARE(fetch(firstAddress, "HEAD").status, 200);
    // Only reading methods are served; POST is refused with 405 rather than 404.
    QCOMPARE(fetch(firstAddress, "POST").status, 405);

    const QUrl secondAddress = server.publish(u"<p>第二篇</p>"_s);
    QVERIFY(secondAddress != firstAddress);
    // Publishing a new document retires the old address, which then yields 404.
    QVERIFY(!server.serves(firstAddress));
    QVERIFY(server.serves(secondAddress));
    QCOMPARE(fetch(firstAddress).status, 404);
    QCOMPARE(QString::fromUtf8(fetch(secondAddress).body), u"<p>第二篇</p>"_s);

    // The path holds a secret of the server's: one it did not make is not
    // served, nor is another server's document.
    QStringList guessed = secondAddress.path().split(u'/');
    QCOMPARE(guessed.size(), 4); // "", "news", the secret, the document's number
    // fill keeps the segment's length, so only its content differs from the real secret.
    guessed[2].fill(u'x');
    QCOMPARE(fetch(withPath(secondAddress, guessed.join(u'/'))).status, 404);
    QCOMPARE(fetch(withPath(secondAddress, u"/"_s)).status, 404);
    NewsDocumentServer other;
    const QUrl othersAddress = other.publish(u"<p>另一个</p>"_s);
    // The other server's path, sent to this server's port, is refused: each server's secret
    // differs.
    QCOMPARE(fetch(withPath(secondAddress, othersAddress.path())).status, 404);
}

void NewsPageTest::serverGivesADocumentOfAnySize() {
    NewsDocumentServer server;
    QString document;
    // Sixty thousand paragraphs push the UTF-8 body past 1 MiB, as the check below confirms.
    for (int paragraph = 0; paragraph < 60000; ++paragraph)
        document += u"<p>第%1段</p>"_s.arg(paragraph);
    QVERIFY(document.toUtf8().size() > 1024 * 1024);
    const Fetched served = fetch(server.publish(document));
    QCOMPARE(served.status, 200);
    // The whole body arrives byte for byte, not cut at some buffer size.
    QCOMPARE(served.body, document.toUtf8());
}

void NewsPageTest::onlyTheCurrentDocumentAddressIsTheProgramsOwn() {
    FakeDesktopServices services;
    QWebEngineProfile profile;
    // No view is needed here: only the page's navigation decisions are checked.
    InspectedNewsPage page(services, &profile);
    using Type = QWebEnginePage::NavigationType;
    page.showDocument(u"<p>第一篇</p>"_s);
    // requestedUrl gives the address that showDocument loaded the document from.
    const QUrl first = page.requestedUrl();
    QCOMPARE(first.host(), u"127.0.0.1"_s);
    QVERIFY(page.acceptNavigationRequest(first, Type::NavigationTypeTyped, true));
    // Anything else on the server's port is someone else's.
    QVERIFY(!page.acceptNavigationRequest(withPath(first, u"/elsewhere.html"_s),
                                          Type::NavigationTypeTyped, true));

    page.showDocument(u"<p>第二篇</p>"_s);
    const QUrl second = page.requestedUrl();
    QVERIFY(second != first);
    QVERIFY(page.acceptNavigationRequest(second, Type::NavigationTypeTyped, true));
    QVERIFY(!page.acceptNavigationRequest(first, Type::NavigationTypeTyped, true));
    // Only the program's own load of it: the page cannot go there itself.
    QVERIFY(!page.acceptNavigationRequest(second, Type::NavigationTypeRedirect, true));
    QVERIFY(!page.acceptNavigationRequest(second, Type::NavigationTypeReload, true));
    // None of these rejections was a link click, so nothing went to the default browser.
    QVERIFY(services.openedAddresses.isEmpty());
}

void NewsPageTest::rendersMarkupWithoutRunningScripts() {
    FakeDesktopServices services;
    QWebEngineProfile profile; // outlives the page
    QWebEngineView view;
    // The page is parented to the view; the profile is declared before the view, so it is
    // destroyed after the page.
    auto* page = new InspectedNewsPage(services, &profile, &view);
    view.setPage(page);
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->showDocument(u"<h2>最新资讯</h2><p>新版本<b>已经发布</b></p>"
                       u"<script>document.body.innerHTML = 'script ran';</script>"_s);
    QVERIFY(loaded.wait(20000));
    // The first argument of loadFinished is the success flag.
    QVERIFY(loaded.first().first().toBool());
    const QString text = plainTextOf(*page);
    QVERIFY2(text.contains(u"最新资讯"_s) && text.contains(u"新版本已经发布"_s), qPrintable(text));
    QVERIFY(!text.contains(u"<b>"_s));
    // Had the script run, it would have replaced the body with "script ran".
    QVERIFY(!text.contains(u"script ran"_s));
}

void NewsPageTest::clickedLinksGoToTheDefaultBrowserOnlyForWebAddresses() {
    FakeDesktopServices services;
    QWebEngineProfile profile;
    InspectedNewsPage page(services, &profile);
    using Type = QWebEnginePage::NavigationType;
    // Every clicked link is refused inside the page; web addresses are handed to the default
    // browser instead.
    QVERIFY(!page.acceptNavigationRequest(QUrl(u"https://127.0.0.1/news/a.html"_s),
                                          Type::NavigationTypeLinkClicked, true));
    // A file address is refused and not handed on, as the list of opened addresses shows.
    QVERIFY(!page.acceptNavigationRequest(QUrl(u"file:///etc/passwd"_s),
                                          Type::NavigationTypeLinkClicked, true));
    // A click in a subframe is also handed to the browser, unlike other subframe loads, which are
    // accepted.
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
    // A step back is refused even to about:blank, so acceptance depends on the navigation type,
    // not only the address.
    QTest::newRow("a step back") << u"about:blank"_s << Type::NavigationTypeBackForward << true
                                 << false;
    QTest::newRow("a reload") << remote << Type::NavigationTypeReload << true << false;
    QTest::newRow("anything else") << remote << Type::NavigationTypeOther << true << false;
    // Loads outside the main frame are accepted even for remote addresses.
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
