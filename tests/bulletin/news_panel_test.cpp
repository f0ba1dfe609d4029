/*
 * Drives a NewsPanel against a LoopbackHttpServer. init builds the server, a FakeDesktopServices,
 * a BulletinSource aimed at kPage and the panel. Each test serves a page whose news sits between
 * [new] markers, clicks refresh through refresh() and waits for newsLoaded. The plain-text edit
 * gets the extracted fragment and documentText reads what the web view shows, so tests compare the
 * two. Navigation is judged by the server's request log and the fake services' openedAddresses.
 * The last two tests build panels of their own: one whose loader has no module and one whose
 * engine is killed, checking the label or text browser that takes the view's place.
 */
#include "built_web_views.h"
#include "bulletin/bulletin_source.h"
#include "bulletin/news_panel.h"
#include "fake_desktop_services.h"
#include "fixture_page.h"
#include "loopback_http_server.h"
#include "web_view_text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Path of the bulletin page. init points the BulletinSource at it, and each test serves its own
// page there; serving the path again replaces the earlier body, which the last test relies on.
const QString kPage = u"/bulletin.html"_s;

} // namespace

// The news panel against a loopback server: whatever the news fragment holds,
// the view shows that fragment and nothing else.
class NewsPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function, so each test gets a new
    // server, services, text edit and panel.
    void init();
    void cleanup();

    // A _data slot declares the rows its test function then runs once each.
    void refreshKeepsTheFragment_data();
    void refreshKeepsTheFragment();
    void clickedFormIsRefusedAndClickedLinkHandedOver_data();
    void clickedFormIsRefusedAndClickedLinkHandedOver();
    void fragmentOfAnySizeIsShown();
    void withoutTheModuleTheTextStandsInTheViewsPlace();
    void renderProcessEndedLeavesTheNewsAsText();

private:
    // The panel's news widget as a web engine view; it is null when a label or text browser stands
    // in, so only tests that expect the engine use it.
    QWebEngineView* view() { return qobject_cast<QWebEngineView*>(m_panel->newsView()); }
    // Serves a page whose news section is fragment, then loads the news.
    void loadNews(const QString& fragment);
    // Requests the server has had for paths starting with prefix.
    QStringList requestsFor(const QString& prefix) const {
        // The prefix is anchored at the start of each recorded path and used as a regular
        // expression as it stands, without escaping.
        return m_server->requests().filter(QRegularExpression(u"^"_s + prefix));
    }

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<FakeDesktopServices> m_services;
    // Plain value, reassigned in init with the current server's kPage URL and the host 127.0.0.1.
    BulletinSource m_source;
    std::unique_ptr<QPlainTextEdit> m_newsText;
    // Built once with the test object, not per test, so every test's panel shares this loader;
    // tests that change a loader's state use one of their own.
    webviews::ModuleLoader m_webViews{builtWebViewsFolder()};
    std::unique_ptr<NewsPanel> m_panel;
};

// Clicks the refresh button and waits for the page it reads.
void refresh(NewsPanel& panel) {
    // The spy is made before the click so a newsLoaded emitted during the click is still counted;
    // wait fails the test after 10 seconds.
    QSignalSpy loaded(&panel, &NewsPanel::newsLoaded);
    QTest::mouseClick(panel.refreshButton(), Qt::LeftButton);
    QVERIFY(loaded.wait(10000));
}

void NewsPanelTest::init() {
    m_server = std::make_unique<LoopbackHttpServer>();
    // listen picks the port, and every URL below comes from it, so it must succeed first.
    QVERIFY(m_server->listen());
    // Target of the link, the meta refreshes and the redirects; a request for it shows that the
    // view navigated.
    m_server->serve(u"/elsewhere.html"_s, "<html><body>elsewhere</body></html>");
    m_services = std::make_unique<FakeDesktopServices>();
    m_source = BulletinSource{m_server->url(kPage), u"127.0.0.1"_s};
    m_newsText = std::make_unique<QPlainTextEdit>();
    m_panel = std::make_unique<NewsPanel>(*m_services, m_source, *m_newsText, m_webViews);
    // Clicks and drawing in the tests need an exposed window, so the test waits for it before any
    // loading.
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void NewsPanelTest::cleanup() {
    // The panel goes first, before the objects passed to its constructor.
    m_panel.reset();
    m_newsText.reset();
    m_services.reset();
    m_server.reset();
}

void NewsPanelTest::loadNews(const QString& fragment) {
    m_server->serve(
        kPage, fixture::asServedPage(u"<html><body>[new]"_s + fragment + u"[new]</body></html>"_s));
    refresh(*m_panel);
    QCOMPARE(m_newsText->toPlainText(), fragment);
}

void NewsPanelTest::refreshKeepsTheFragment_data() {
    // The delay of the meta refresh: zero seconds and one second.
    QTest::addColumn<int>("seconds");
    QTest::newRow("at once") << 0;
    QTest::newRow("after a second") << 1;
}

void NewsPanelTest::refreshKeepsTheFragment() {
    QFETCH(int, seconds);
    loadNews(
        u"<meta http-equiv=\"refresh\" content=\"%1; url=%2\"><p>本周资讯</p>"_s.arg(seconds).arg(
            m_server->url(u"/elsewhere.html"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(documentText(view()), u"本周资讯"_s, 15000);

    // Waits the refresh delay plus a margin, 2500 ms for the one-second row, so a refresh that
    // would fire has had its chance.
    QTest::qWait(1000 * seconds + 1500);
    // No request for the refresh target, the same text and nothing handed to the default browser:
    // the refresh was ignored.
    QCOMPARE(requestsFor(u"/elsewhere"_s), QStringList());
    QCOMPARE(documentText(view()), u"本周资讯"_s);
    QVERIFY(m_services->openedAddresses.isEmpty());
}

void NewsPanelTest::clickedFormIsRefusedAndClickedLinkHandedOver_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("linkTarget");
    QTest::newRow("get") << u"get"_s << u"_self"_s;
    QTest::newRow("post, link for a new window") << u"post"_s << u"_blank"_s;
}

void NewsPanelTest::clickedFormIsRefusedAndClickedLinkHandedOver() {
    QFETCH(QString, method);
    QFETCH(QString, linkTarget);
    const QString link = m_server->url(u"/elsewhere.html"_s);
    const QString submitted = m_server->url(u"/submitted"_s);
    // The link fills y 0–100 and the submit button y 150–250, both absolutely placed, so a click
    // at (150, 50) hits the link and one at (150, 200) hits the button.
    loadNews(
        u"<a href=\"%1\" target=\"%2\" style=\"position:absolute;left:0;top:0;"
        u"width:300px;height:100px;display:block\">详情</a>"
        u"<form method=\"%3\" action=\"%4\"><input type=\"hidden\" name=\"q\" value=\"1\">"
        u"<input type=\"submit\" value=\"提交\" style=\"position:absolute;left:0;"
        u"top:150px;width:300px;height:100px\"></form>"_s.arg(link, linkTarget, method, submitted));
    QTRY_VERIFY_WITH_TIMEOUT(documentText(view()).contains(u"详情"_s), 15000);
    // The surface that takes the clicks, asked for at each click: the engine
    // may replace it.
    const auto clickAt = [this](const QPoint& point) {
        QWidget* surface = view()->focusProxy();
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, point);
        QTest::qWait(250);
    };

    // A click before the first frame is drawn hits nothing: click the link
    // until the default browser gets it, then the page takes clicks.
    for (int attempt = 0; attempt < 40 && m_services->openedAddresses.isEmpty(); ++attempt)
        clickAt(QPoint(150, 50));
    QVERIFY(!m_services->openedAddresses.isEmpty());
    // The link is handed to the default browser with its address unchanged, whether its target is
    // _self or _blank.
    QCOMPARE(m_services->openedAddresses.first(), link);

    // Count taken after the link, so any later hand-over shows up as a change.
    const qsizetype handedOver = m_services->openedAddresses.size();
    // Three clicks on the button: neither a GET nor a POST submission may reach /submitted, and no
    // navigation or hand-over may follow.
    for (int click = 0; click < 3; ++click)
        clickAt(QPoint(150, 200));
    QTest::qWait(1000);
    QCOMPARE(requestsFor(u"/submitted"_s), QStringList());
    QCOMPARE(requestsFor(u"/elsewhere"_s), QStringList());
    QCOMPARE(m_services->openedAddresses.size(), handedOver);
    // The page stays in place after the refused submissions.
    QVERIFY(documentText(view()).contains(u"详情"_s));
}

void NewsPanelTest::fragmentOfAnySizeIsShown() {
    // The section's marker stands once, so the news runs to the end of the page.
    QString fragment = u"<h2>资讯开头</h2>"_s;
    // Each paragraph is roughly 60 bytes in UTF-8, so 60000 of them give well over 3 MiB, which
    // the check below confirms.
    for (int paragraph = 0; paragraph < 60000; ++paragraph)
        fragment += u"<p>第%1段：星界边境的新版本已经发布。</p>"_s.arg(paragraph);
    fragment += u"<h2>资讯结尾</h2>"_s;
    QVERIFY(fragment.toUtf8().size() > 3 * 1024 * 1024);
    // No closing tags are added, so the section running to the page's end equals the fragment
    // exactly.
    m_server->serve(kPage, fixture::asServedPage(u"<html><body>[new]"_s + fragment));

    refresh(*m_panel);

    QCOMPARE(m_newsText->toPlainText(), fragment);
    // Read whole: a document still loading shows its beginning only.
    const auto shownWhole = [this] {
        const QString text = documentText(view());
        // First heading, last paragraph number and closing heading must all be present at once.
        return text.startsWith(u"资讯开头"_s) && text.contains(u"第59999段"_s) &&
               text.endsWith(u"资讯结尾"_s);
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownWhole(), 30000);
}

void NewsPanelTest::withoutTheModuleTheTextStandsInTheViewsPlace() {
    // A program folder that lost the module: the news is still read, and
    // shown as the text it is.
    QTemporaryDir emptyFolder;
    // The loader looks in an empty temporary folder, so the module cannot load.
    webviews::ModuleLoader missing(emptyFolder.path());
    NewsPanel panel(*m_services, m_source, *m_newsText, missing);
    panel.show();
    // Before any refresh a label already stands in, named like the engine view and holding what
    // writeDocument gave it.
    panel.writeDocument(u"资讯读取中..."_s);
    auto* standIn = qobject_cast<QLabel*>(panel.newsView());
    QVERIFY(standIn);
    QCOMPARE(standIn->objectName(), u"WebBrowser1"_s);
    QCOMPARE(standIn->text(), u"资讯读取中..."_s);

    const QString fragment = u"<p>本周<b>资讯</b></p>"_s;
    m_server->serve(
        kPage, fixture::asServedPage(u"<html><body>[new]"_s + fragment + u"[new]</body></html>"_s));
    // The warning is declared before the refresh that prints it, otherwise Qt Test would report it
    // as unexpected.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"web views module .* cannot be loaded"_s));
    refresh(panel);
    QCOMPARE(m_newsText->toPlainText(), fragment);
    QCOMPARE(panel.newsView(), standIn);
    QCOMPARE(standIn->text(), fragment);
    // Plain text format keeps the <p> and <b> tags visible instead of rendering them.
    QCOMPARE(standIn->textFormat(), Qt::PlainText);
    QVERIFY(!panel.findChild<QWebEngineView*>());
}

void NewsPanelTest::renderProcessEndedLeavesTheNewsAsText() {
    // A loader of its own: once the engine has failed, it makes no more views.
    webviews::ModuleLoader webViews(builtWebViewsFolder());
    QVERIFY(webViews.offersBrowser());
    NewsPanel panel(*m_services, m_source, *m_newsText, webViews);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QString fragment = u"<p>本周<b>资讯</b></p>"_s;
    m_server->serve(
        kPage, fixture::asServedPage(u"<html><body>[new]"_s + fragment + u"[new]</body></html>"_s));
    refresh(panel);
    const auto engineView = [&panel] { return qobject_cast<QWebEngineView*>(panel.newsView()); };
    QTRY_VERIFY_WITH_TIMEOUT(engineView() && documentText(engineView()) == u"本周资讯"_s, 15000);
    QVERIFY(!panel.engineNote());

    // The page's renderer process id; it must be positive for the kill to target a real process.
    const qint64 renderer = engineView()->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    // Ends the renderer with SIGKILL through the kill command; execute gives kill's exit code, 0
    // on success.
    QCOMPARE(QProcess::execute(u"kill"_s, {u"-KILL"_s, QString::number(renderer)}), 0);

    // The panel replaces the dead engine view with a QTextBrowser under the same object name.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QTextBrowser*>(panel.newsView()), 15000);
    auto* text = qobject_cast<QTextBrowser*>(panel.newsView());
    QCOMPARE(text->objectName(), u"WebBrowser1"_s);
    // The browser renders the markup, so '<p>本周<b>资讯</b></p>' reads as 本周资讯 in its plain text.
    QTRY_COMPARE(text->toPlainText(), u"本周资讯"_s);
    QVERIFY(panel.engineNote());
    QCOMPARE(panel.engineNote()->text(), u"内置浏览器未能启动，资讯以文字显示。"_s);
    QVERIFY(panel.engineNote()->isVisible());
    QVERIFY(!panel.findChild<QWebEngineView*>());
    // The note and the news share the view's place without covering each other.
    QVERIFY(!panel.engineNote()->geometry().intersects(text->geometry()));
    QVERIFY(!webViews.offersBrowser());

    // A refresh goes on in the text.
    const QString next = u"<p>下周资讯</p>"_s;
    m_server->serve(
        kPage, fixture::asServedPage(u"<html><body>[new]"_s + next + u"[new]</body></html>"_s));
    refresh(panel);
    // The same text browser takes the next refresh; no new engine view is made.
    QCOMPARE(panel.newsView(), text);
    QCOMPARE(text->toPlainText(), u"下周资讯"_s);
}

// Creates the application object and runs every private slot of NewsPanelTest as a test.
QTEST_MAIN(NewsPanelTest)
#include "news_panel_test.moc"
