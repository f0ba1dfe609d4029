/*
 * Runs the real MainWindow in a temporary program folder against a loopback HTTP server serving a
 * bulletin page, with FakeDesktopServices recording messages, opened addresses, host probes, the
 * clipboard and calls. Page builds the served page from optional sections. Harness owns the
 * server, folder and window, and records what had happened when the window gets its Close event.
 * FirstPaintThen runs a callback inside a widget's first paint. Tests count the page's downloads
 * to see how many reads each path makes: five at a normal start-up, the last of them the news
 * load, four with ShowNew set or a forced update, and two per link click.
 */
#include "app/main_window.h"
#include "built_web_views.h"
#include "fake_desktop_services.h"
#include "fixture_page.h"
#include "gui_test_main.h"
#include "label_drawing.h"
#include "loopback_http_server.h"
#include "platform/text/codepage.h"
#include "ui/link_label.h"
#include "web_view_text.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/bulletin.html"_s;
const QString kCaption = u"Quillmere Ver2.3.0.1  By Harrowdeen"_s;
// The whole version line before any version is read, and after a failed read; a read version
// follows kVersionLinePrefix.
const QString kVersionPending = u"当前版本：　　　　　最新版本：版本获取中.."_s;
const QString kVersionFailed = u"当前版本：　　　　　最新版本：版本获取失败！"_s;
const QString kVersionLinePrefix = u"当前版本：　　　　　最新版本："_s;
const QString kLinkCaption = u"点我下载新版本"_s;
// Never loaded by the tests; they only compare it with services.openedAddresses.
const QString kDownload = u"http://127.0.0.1:9/quillmere-2.3.0.2.html"_s;
const QString kNews = u"<h2>星界边境 最新资讯</h2><p>新版本<b>已经发布</b>，"
                      u"<a href=\"http://127.0.0.1:9/koala.html\">点此查看</a></p>"_s;
// Tests compare option.ini with these exact bytes to show that no setting was written.
const QByteArray kOptionIni = "[option]\r\nServer=127.0.0.1\r\nShowNew=0\r\n";

// The sections of a bulletin page; a missing one is left off the page.
struct Page {
    std::optional<QString> announcement = u"欢迎使用 Quillmere！"_s;
    std::optional<QString> version = u"2.3.0.2"_s;
    std::optional<QString> forced = u"No"_s;
    std::optional<QString> download = kDownload;
    std::optional<QString> news = kNews;

    // Each present section is written between two copies of its marker and followed by a break;
    // FAQ is always present, so the FAQ panel has text in every test.
    QByteArray served() const {
        QString text = u"<html><head><title>公告帖</title></head><body>\n"_s;
        const auto add = [&](const QString& marker, const std::optional<QString>& content) {
            if (content)
                text += marker + *content + marker + u"<br />\n"_s;
        };
        add(u"[Announcement]"_s, announcement);
        add(u"[Version]"_s, version);
        add(u"[ForcedUpdates]"_s, forced);
        add(u"[Download]"_s, download);
        add(u"[new]"_s, news);
        add(u"[FAQ]"_s, u"问：黑屏怎么办？<br />\n答：勾选OpenGL。"_s);
        return fixture::asServedPage(text + u"</body></html>"_s);
    }
};

// The real main window on a program folder of its own, reading its bulletin
// page from a loopback server. Its closing, which ends the program, is
// recorded with what had happened by then.
class Harness : public QObject {
public:
    // Errors here use qFatal because the QVERIFY macros only work inside test functions. The page
    // is served and option.ini is written before open(), so the window finds both from its first
    // read.
    explicit Harness(const Page& page = Page()) {
        m_server = std::make_unique<LoopbackHttpServer>();
        if (!m_server->listen())
            qFatal("no loopback server");
        m_server->serve(kPath, page.served());
        m_source.url = m_server->url(kPath);
        QFile ini(folder.filePath(u"option.ini"_s));
        if (!ini.open(QIODevice::WriteOnly) || ini.write(kOptionIni) != kOptionIni.size())
            qFatal("cannot write option.ini");
    }

    // The window is made only here, so a test can change the route, stop the server or rewrite
    // option.ini first. The filter goes on straight after construction so that no Close event is
    // missed.
    MainWindow& open() {
        m_window = std::make_unique<MainWindow>(services, m_source, m_webViews,
                                                places::ProgramPlaces::beside(folder.path()));
        m_window->installEventFilter(this);
        return *m_window;
    }
    MainWindow& window() { return *m_window; }
    webviews::ModuleLoader& webViews() { return m_webViews; }

    void serve(const Page& page) { m_server->serve(kPath, page.served()); }
    void serve(const LoopbackHttpServer::Route& route) { m_server->setRoute(kPath, route); }
    // The server goes away: its address refuses connections.
    void stopServer() { m_server.reset(); }
    // -1 once the server is gone, which no downloadsSettleAt count can match.
    int downloads() const { return m_server ? m_server->requestCount(kPath) : -1; }
    LoopbackHttpServer& server() { return *m_server; }

    // Waits until the page has been downloaded count times, then a little
    // longer to see that no further download follows.
    bool downloadsSettleAt(int count) {
        // Allows up to 15 s for the reads to arrive, then 400 ms more so that an extra read makes
        // the count too high and the check fails.
        if (!QTest::qWaitFor([&] { return downloads() >= count; }, 15000))
            return false;
        QTest::qWait(400);
        return downloads() == count;
    }

    // Ends the whole run when a named child is missing, so a renamed widget is reported by its
    // name.
    template <typename T = QWidget> T* child(const QString& name) {
        T* found = m_window->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    QString label(const QString& name) { return child<QLabel>(name)->text(); }
    // The news view; none until it is made.
    QWebEngineView* newsView() { return m_window->findChild<QWebEngineView*>(u"WebBrowser1"_s); }
    // Walks the children from last to first and returns the first Frame not among 1, 3, 4 and 5.
    // This works because raise() moves a widget to the end of its parent's children list, so the
    // panel raised last is found first.
    QString frontPanel() {
        const QObjectList children = m_window->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if ((*it)->objectName().startsWith(u"Frame"_s) && (*it)->objectName() != u"Frame1"_s &&
                (*it)->objectName() != u"Frame3"_s && (*it)->objectName() != u"Frame4"_s &&
                (*it)->objectName() != u"Frame5"_s)
                return (*it)->objectName();
        return {};
    }

    QByteArray optionIni() const {
        QFile file(folder.filePath(u"option.ini"_s));
        // A missing file gives a marker value that can never equal kOptionIni.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    FakeDesktopServices services;
    int programEnds = 0;
    QStringList callsAtEnd;
    QByteArray optionIniAtEnd;

protected:
    // Seen before the window's own handler writes the settings.
    bool eventFilter(QObject*, QEvent* event) override {
        // Event filters run before the window's own handler, so the counts and option.ini are
        // taken before closing writes anything. Returning false lets the close go on.
        if (event->type() == QEvent::Close) {
            ++programEnds;
            callsAtEnd = services.calls;
            optionIniAtEnd = optionIni();
        }
        return false;
    }

private:
    std::unique_ptr<LoopbackHttpServer> m_server;
    BulletinSource m_source{QString(), u"127.0.0.1"_s};
    webviews::ModuleLoader m_webViews{builtWebViewsFolder()};
    std::unique_ptr<MainWindow> m_window;
};

// Runs then from inside the first paint event of a widget.
class FirstPaintThen : public QObject {
public:
    FirstPaintThen(QWidget* watched, std::function<void()> then)
        : m_then(std::move(then)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter removes itself and clears m_then before calling it, so the callback runs once
        // even if it causes another paint. Returning false lets the paint go ahead.
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            std::exchange(m_then, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

class BulletinWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpShowsAnnouncementVersionAndNews();
    void refreshWithTheServerDownLeavesTheViewBlank();
    void showNewSkipsTheStartUpNewsUntilRefresh();
    void silentServerGivesTheFailureTextsAndStillLoadsTheNews();
    void unreadablePageGivesTheFailureTexts_data();
    void unreadablePageGivesTheFailureTexts();
    void versionCheck_data();
    void versionCheck();
    void newVersionLinkReadsThePageAgain();
    void secondLinkClickWhileTheFirstReadsWaitsItsTurn();
    void timersTwoAndThreeRunOnceWhileTheirReadsAreSlow();
    void tickerTurnsOnlyALineTooWideForTheStrip_data();
    void tickerTurnsOnlyALineTooWideForTheStrip();
    void menuOpensTheFaqAndServerPanels();
    void menuAnswersWhileTheEngineLoadsAndTheNewsComes();
};

void BulletinWindowTest::startUpShowsAnnouncementVersionAndNews() {
    Harness harness;
    MainWindow& window = harness.open();
    QCOMPARE(window.windowTitle(), u"Quillmere"_s);
    // Five downloads and two probes of the bulletin host make up a normal start-up.
    QVERIFY(harness.downloadsSettleAt(5));
    QCOMPARE(harness.services.probedHosts, (QStringList{u"127.0.0.1"_s, u"127.0.0.1"_s}));

    // The title changes from the plain name to kCaption once the reads are done.
    QCOMPARE(window.windowTitle(), kCaption);
    QCOMPARE(harness.label(u"Label2"_s), u"欢迎使用 Quillmere！"_s);
    QCOMPARE(harness.label(u"Label4"_s), kVersionLinePrefix + u"2.3.0.2"_s);
    QCOMPARE(harness.label(u"Label31"_s), kLinkCaption);
    QCOMPARE(harness.programEnds, 0);
    QVERIFY(harness.services.messages.isEmpty());
    QVERIFY(harness.services.openedAddresses.isEmpty());

    // The fragment is the view's document, rendered: its text without tags,
    // and the scripts of a remote page stay off.
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), kNews);
    QTRY_VERIFY_WITH_TIMEOUT(
        documentText(harness.newsView()).contains(u"新版本已经发布，点此查看"_s), 15000);
    QVERIFY(!documentText(harness.newsView()).contains(u"<b>"_s));
    QVERIFY(!harness.newsView()->page()->settings()->testAttribute(
        QWebEngineSettings::JavascriptEnabled));
    // Start-up writes no setting.
    QCOMPARE(harness.optionIni(), kOptionIni);
}

void BulletinWindowTest::refreshWithTheServerDownLeavesTheViewBlank() {
    Harness harness;
    harness.open();
    QVERIFY(harness.downloadsSettleAt(5));
    QTRY_VERIFY_WITH_TIMEOUT(documentText(harness.newsView()).contains(u"最新资讯"_s), 15000);

    harness.stopServer();
    QTest::mouseClick(harness.child<QPushButton>(u"Command28"_s), Qt::LeftButton);
    // The refresh clears the fragment at once, before its failed read ends, and no message box is
    // shown.
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(documentText(harness.newsView()), QString(), 15000);
    QVERIFY(harness.services.messages.isEmpty());
}

void BulletinWindowTest::showNewSkipsTheStartUpNewsUntilRefresh() {
    Harness harness;
    QFile ini(harness.folder.filePath(u"option.ini"_s));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[option]\r\nShowNew=1\r\n");
    ini.close();
    MainWindow& window = harness.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With ShowNew=1 the news load is skipped, so one download fewer than a normal start-up.
    QVERIFY(harness.downloadsSettleAt(4));
    const QString skipped = u"你已勾选启动程序时不加载资讯，你可以使用刷新按钮来读取资讯"_s;
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), skipped);
    // No engine at all: the placeholder is a plain text in the view's place.
    QCOMPARE(harness.child<QLabel>(u"WebBrowser1"_s)->text(), skipped);
    // No QWebEngineView of any kind exists yet.
    QVERIFY(!window.findChild<QWebEngineView*>());

    // The first refresh asks for the view, which comes once the engine has
    // loaded aside and shows the news.
    QTest::mouseClick(harness.child<QPushButton>(u"Command28"_s), Qt::LeftButton);
    QVERIFY(harness.downloadsSettleAt(5));
    QTRY_VERIFY_WITH_TIMEOUT(harness.newsView(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(documentText(harness.newsView()).contains(u"最新资讯"_s), 15000);
    // Once the view exists it is the only widget named WebBrowser1, so the placeholder label has
    // been removed, not hidden.
    QTRY_COMPARE_WITH_TIMEOUT(window.findChildren<QWidget*>(u"WebBrowser1"_s),
                              QList<QWidget*>{harness.newsView()}, 15000);
}

void BulletinWindowTest::silentServerGivesTheFailureTextsAndStillLoadsTheNews() {
    Harness harness;
    harness.services.probeDefault = false;
    MainWindow& window = harness.open();
    // Only the news load downloads the page: it takes no probe.
    QVERIFY(harness.downloadsSettleAt(1));
    // Both probes are still made and fail.
    QCOMPARE(harness.services.probedHosts.size(), 2);
    QCOMPARE(window.windowTitle(), kCaption);
    QCOMPARE(harness.label(u"Label2"_s), u"公告获取失败！"_s);
    QCOMPARE(harness.label(u"Label4"_s), kVersionFailed);
    QCOMPARE(harness.label(u"Label31"_s), QString());
    QTRY_VERIFY_WITH_TIMEOUT(documentText(harness.newsView()).contains(u"最新资讯"_s), 15000);
}

void BulletinWindowTest::unreadablePageGivesTheFailureTexts_data() {
    QTest::addColumn<std::optional<LoopbackHttpServer::Route>>("route"); // none: nothing listens
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<QString>("versionLine");
    const QString failed = u"公告获取失败！"_s;
    // One route is reused from row to row; after the hang-up row it is reset, and later rows
    // change only the status or body.
    LoopbackHttpServer::Route route;
    QTest::newRow("nothing listening")
        << std::optional<LoopbackHttpServer::Route>() << failed << kVersionFailed;
    route.hangUp = true;
    QTest::newRow("closed without an answer") << std::optional(route) << failed << kVersionFailed;
    route = {};
    route.status = 500;
    route.body = fixture::asServedPage(u"<html><body>服务器错误</body></html>"_s);
    QTest::newRow("server error") << std::optional(route) << failed << kVersionFailed;
    route.status = 404;
    route.body.clear();
    QTest::newRow("not found, empty") << std::optional(route) << failed << kVersionFailed;
    route.status = 200;
    QTest::newRow("empty body") << std::optional(route) << failed << kVersionFailed;
    // Read whole, but without the sections: the texts of the window's design.
    Page bare;
    bare.announcement.reset();
    bare.version.reset();
    bare.news.reset();
    // A full 200 answer without these sections leaves the texts the window starts with, not the
    // failure texts.
    route.body = bare.served();
    QTest::newRow("page without the sections")
        << std::optional(route) << u"公告获取中.."_s << kVersionPending;
}

void BulletinWindowTest::unreadablePageGivesTheFailureTexts() {
    QFETCH(std::optional<LoopbackHttpServer::Route>, route);
    QFETCH(QString, ticker);
    QFETCH(QString, versionLine);
    Harness harness;
    if (route)
        harness.serve(*route);
    else
        harness.stopServer();
    MainWindow& window = harness.open();
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), kCaption, 5000);
    // The news load comes last and blanks the placeholder.
    QTRY_COMPARE_WITH_TIMEOUT(documentText(harness.newsView()), QString(), 15000);
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), QString());
    // The ticker's read may be the outer wait, ending after the news load.
    QTRY_COMPARE_WITH_TIMEOUT(harness.label(u"Label2"_s), ticker, 5000);
    QCOMPARE(harness.label(u"Label4"_s), versionLine);
    QCOMPARE(harness.label(u"Label31"_s), QString());
    // Failed reads do not trigger extra probes, message boxes or a program end.
    QCOMPARE(harness.services.probedHosts.size(), 2);
    QCOMPARE(harness.programEnds, 0);
    QVERIFY(harness.services.messages.isEmpty());
}

void BulletinWindowTest::versionCheck_data() {
    QTest::addColumn<std::optional<QString>>("version");
    QTest::addColumn<std::optional<QString>>("forced");
    QTest::addColumn<QString>("download");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("ends");
    const std::optional<QString> none;
    const auto text = [](const QString& value) { return std::optional<QString>(value); };
    // A forced flag on a version that is not newer neither shows the link nor ends the program.
    QTest::newRow("same version") << text(u"2.3.0.1"_s) << text(u"Yes"_s) << kDownload << false
                                  << false;
    QTest::newRow("newer") << text(u"2.3.0.2"_s) << text(u"No"_s) << kDownload << true << false;
    QTest::newRow("2.10 is below in text order")
        << text(u"2.10.0.0"_s) << text(u"Yes"_s) << kDownload << false << false;
    QTest::newRow("tag after the same version")
        << text(u"2.3.0.1<br />"_s) << text(u"No"_s) << kDownload << true << false;
    QTest::newRow("forced") << text(u"2.3.0.2"_s) << text(u"Yes"_s) << kDownload << true << true;
    QTest::newRow("lower case yes")
        << text(u"2.3.0.2"_s) << text(u"yes"_s) << kDownload << true << false;
    QTest::newRow("Yes and a blank")
        << text(u"2.3.0.2"_s) << text(u"Yes "_s) << kDownload << true << false;
    QTest::newRow("no forced section") << text(u"2.3.0.2"_s) << none << kDownload << true << false;
    QTest::newRow("forced with an address that is no web address")
        << text(u"2.3.0.2"_s) << text(u"Yes"_s) << u"file:///C:/Windows/notepad.exe"_s << true
        << true;
    // Without a version section nothing is newer, so Yes has no effect.
    QTest::newRow("no version section") << none << text(u"Yes"_s) << kDownload << false << false;
}

void BulletinWindowTest::versionCheck() {
    QFETCH(std::optional<QString>, version);
    QFETCH(std::optional<QString>, forced);
    QFETCH(QString, download);
    QFETCH(bool, link);
    QFETCH(bool, ends);
    Page page;
    page.version = version;
    page.forced = forced;
    page.download = download;
    Harness harness(page);
    harness.open();
    // A forced update ends the program before the news load's download.
    QVERIFY(harness.downloadsSettleAt(ends ? 4 : 5));

    // A missing version section leaves the pending line.
    QCOMPARE(harness.label(u"Label4"_s), version ? kVersionLinePrefix + *version : kVersionPending);
    // A tag in the section is shown as its characters, on the one line.
    QCOMPARE(differenceFromPlainText(harness.child<QLabel>(u"Label4"_s)), QString());
    QCOMPARE(harness.label(u"Label31"_s), link ? kLinkCaption : QString());
    QCOMPARE(harness.programEnds, ends ? 1 : 0);
    if (!ends) {
        QVERIFY(harness.services.messages.isEmpty());
        QVERIFY(harness.services.openedAddresses.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(documentText(harness.newsView()).contains(u"最新资讯"_s), 15000);
        return;
    }
    // Told, the download page opened (web addresses only), then the end.
    QCOMPARE(harness.services.messageTexts(), QStringList{u"请下载最新版本！"_s});
    QCOMPARE(harness.services.messages.first().style, MessageStyle::Plain);
    const bool webAddress = download.startsWith(u"http://"_s);
    QCOMPARE(harness.services.openedAddresses, webAddress ? QStringList{download} : QStringList());
    // By the time of closing, exactly one message has been shown, and the last recorded call is
    // the page opening if there was one, otherwise the message.
    QCOMPARE(harness.callsAtEnd.filter(u"ShowMessage"_s).size(), 1);
    QCOMPARE(harness.callsAtEnd.filter(u"ViewIE"_s).size(), webAddress ? 1 : 0);
    QVERIFY(harness.callsAtEnd.last().startsWith(webAddress ? u"ViewIE"_s : u"ShowMessage"_s));
    // No setting written, no news read.
    QCOMPARE(harness.optionIniAtEnd, kOptionIni);
    QCOMPARE(harness.optionIni(), kOptionIni);
    // The news fragment still shows its loading text because the news read never started.
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), u"资讯读取中..."_s);
}

void BulletinWindowTest::newVersionLinkReadsThePageAgain() {
    Harness harness;
    harness.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    QVERIFY(harness.downloadsSettleAt(5));
    auto* link = harness.child<LinkLabel>(u"Label31"_s);
    QCOMPARE(link->text(), kLinkCaption);
    const int probes = harness.services.probedHosts.size();

    // Each click reads the page twice (five downloads become seven) before opening the download
    // address, and makes no new probe.
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(harness.downloadsSettleAt(7));
    QCOMPARE(harness.services.openedAddresses, QStringList{kDownload});

    // The page no longer offers a newer version, or no version at all: the
    // caption stays, but nothing opens.
    Page same;
    same.version = u"2.3.0.1"_s;
    harness.serve(same);
    QTest::mouseClick(link, Qt::LeftButton);
    // The caption stays from the earlier read even when the new read finds no newer version or
    // none at all; only the opening is skipped.
    QVERIFY(harness.downloadsSettleAt(9));
    Page noVersion;
    noVersion.version.reset();
    harness.serve(noVersion);
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(harness.downloadsSettleAt(11));
    QCOMPARE(harness.services.openedAddresses, QStringList{kDownload});
    QCOMPARE(link->text(), kLinkCaption);
    QCOMPARE(harness.services.probedHosts.size(), probes);
}

// A click on the link while the reads of the one before are on their way is
// handled at once, not inside them: its own two reads go out once the first
// click has opened the download page, so the server sees them in turn.
void BulletinWindowTest::secondLinkClickWhileTheFirstReadsWaitsItsTurn() {
    Harness harness;
    harness.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    QVERIFY(harness.downloadsSettleAt(5));
    LoopbackHttpServer::Route slow;
    slow.body = Page().served();
    // Each answer is held back 300 ms, so the second click comes while the first click's reads are
    // still waiting.
    slow.delayMs = 300;
    harness.serve(slow);
    QList<qsizetype> openedAtRequest;
    connect(&harness.server(), &LoopbackHttpServer::requestReceived, this,
            [&] { openedAtRequest << harness.services.openedAddresses.size(); });

    auto* link = harness.child<LinkLabel>(u"Label31"_s);
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::mouseClick(link, Qt::LeftButton);
    // Straight after both clicks, at most one new read has reached the server.
    QVERIFY(harness.downloads() <= 6);
    QVERIFY(harness.downloadsSettleAt(9));
    // The open count seen at each request: the first click's two reads come before any open, the
    // second click's two after the first open.
    QCOMPARE(openedAtRequest, (QList<qsizetype>{0, 0, 1, 1}));
    QCOMPARE(harness.services.openedAddresses, (QStringList{kDownload, kDownload}));
}

void BulletinWindowTest::timersTwoAndThreeRunOnceWhileTheirReadsAreSlow() {
    Page page;
    LoopbackHttpServer::Route slow;
    slow.body = page.served();
    slow.delayMs = 350; // longer than both timers' interval
    Harness harness(page);
    harness.serve(slow);
    harness.open();
    // Each timer's read is still pending when its interval ends, yet start-up makes only the usual
    // five downloads.
    QVERIFY(harness.downloadsSettleAt(5));
    QCOMPARE(harness.services.probedHosts.size(), 2);
    QCOMPARE(harness.label(u"Label2"_s), u"欢迎使用 Quillmere！"_s);
    QCOMPARE(harness.label(u"Label4"_s), kVersionLinePrefix + u"2.3.0.2"_s);
    QTest::qWait(1000);
    // A second later the count has not moved, so neither timer started a new read while its
    // earlier one was waiting.
    QCOMPARE(harness.downloads(), 5);
}

void BulletinWindowTest::tickerTurnsOnlyALineTooWideForTheStrip_data() {
    QTest::addColumn<QString>("announcement");
    QTest::addColumn<bool>("turns");
    QTest::newRow("short") << u"欢迎使用 Quillmere！"_s << false;
    // Six copies plus one more character, wide enough to pass the turning limit.
    QTest::newRow("long") << u"MOD 列表已更新，下载前请先备份存档。"_s.repeated(6) + u"完"_s
                          << true;
    // Tags are characters of the line like any other, also as it turns.
    QTest::newRow("short, with tags") << u"<b>欢迎</b>使用 Quillmere！<br />"_s << false;
    QTest::newRow("long, with tags")
        << u"<font color=\"blue\">MOD 列表</font>已更新，<b>下载前</b>请先备份存档。<br />"_s
               .repeated(4)
        << true;
}

void BulletinWindowTest::tickerTurnsOnlyALineTooWideForTheStrip() {
    QFETCH(QString, announcement);
    QFETCH(bool, turns);
    Page page;
    page.announcement = announcement;
    Harness harness(page);
    harness.open();
    QTRY_VERIFY_WITH_TIMEOUT(harness.downloads() >= 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(harness.label(u"Label2"_s) != u"公告获取中.."_s, 5000);
    auto* line = harness.child<QLabel>(u"Label2"_s);
    // Pixels times 15 gives the unit the tickerTurns limit of 12400 is given in.
    const int widthTwips = line->fontMetrics().horizontalAdvance(announcement) * 15;
    QCOMPARE(widthTwips > 12400, turns);

    // How far the line has turned: the caption is the announcement started
    // that many characters later, wrapped around.
    const auto turnedBy = [&]() -> int {
        const QString shown = line->text();
        // Returns the k for which the caption is the announcement rotated left by k, or -1 if the
        // caption is not a rotation of it.
        for (int k = 0; k < announcement.size(); ++k)
            if (shown == announcement.mid(k) + announcement.left(k))
                return k;
        return -1;
    };
    const int first = turnedBy();
    QVERIFY(first >= 0);
    // The label shows its tags as characters, not as formatting.
    QCOMPARE(differenceFromPlainText(line), QString());
    int later = first;
    // Eight checks 200 ms apart, about 1.6 s in all, each one confirming that the caption is still
    // a rotation of the announcement.
    for (int step = 0; step < 8; ++step) {
        QTest::qWait(200);
        later = turnedBy();
        QVERIFY(later >= 0);
        QCOMPARE(differenceFromPlainText(line), QString());
    }
    if (!turns) {
        // A short line never turns, so it stays at the start.
        QCOMPARE(later, 0);
        return;
    }
    // One character every 300 ms: about five steps in 1.6 s, fewer on a busy machine.
    QVERIFY2(later - first >= 2 && later - first <= 7,
             qPrintable(u"turned %1 -> %2"_s.arg(first).arg(later)));
    // While it turns, the label keeps its size hint's width rather than the strip's.
    QCOMPARE(line->width(), line->sizeHint().width());
}

void BulletinWindowTest::menuOpensTheFaqAndServerPanels() {
    Harness harness;
    harness.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    QVERIFY(harness.downloadsSettleAt(5));

    // This button raises Frame22 and loads the FAQ. The edit shows the CRLF lines as plain line
    // breaks, and FAQ.txt is written beside option.ini in code page 936 with a final CRLF.
    QTest::mouseClick(harness.child<QPushButton>(u"Command35"_s), Qt::LeftButton);
    QCOMPARE(harness.frontPanel(), u"Frame22"_s);
    QTRY_COMPARE(harness.child<QPlainTextEdit>(u"Text10"_s)->toPlainText(),
                 u"问：黑屏怎么办？\n答：勾选OpenGL。"_s);
    QFile stored(harness.folder.filePath(u"FAQ.txt"_s));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), codepage::toCp936(u"问：黑屏怎么办？\r\n答：勾选OpenGL。\r\n"_s));

    QTest::mouseClick(harness.child<QPushButton>(u"Command3"_s), Qt::LeftButton);
    // This button raises Frame8 with the first server row selected; the copy button then puts that
    // row's text on the clipboard and shows one message.
    QCOMPARE(harness.frontPanel(), u"Frame8"_s);
    QCOMPARE(harness.child<QListWidget>(u"List3"_s)->currentRow(), 0);
    QTest::mouseClick(harness.child<QPushButton>(u"Command15"_s), Qt::LeftButton);
    QCOMPARE(harness.services.clipboard, harness.child<QListWidget>(u"List3"_s)->item(0)->text());
    QCOMPARE(harness.services.messageTexts(), QStringList{u"复制IP成功"_s});
}

void BulletinWindowTest::menuAnswersWhileTheEngineLoadsAndTheNewsComes() {
    Harness harness;
    MainWindow& window = harness.open();
    // The start-up reads wait until the click is seen, so that only the first
    // drawing starts the engine's loading.
    auto* versionTimer = harness.child<QTimer>(u"Timer3"_s);
    // With Timer3 stopped the start-up reads wait, so the first drawing alone starts the engine's
    // loading.
    versionTimer->stop();
    auto* standIn = harness.child<QLabel>(u"WebBrowser1"_s);
    auto* aboutButton = harness.child<QPushButton>(u"Command29"_s);

    // A click posted as the news view's place is first drawn arrives right
    // after the engine starts loading: it is to be handled at once, while the
    // libraries load aside, not once the view has been made.
    struct Click {
        bool handled = false;
        bool whileLoading = false;
        bool viewMade = false;
        QString front;
    } click;
    // Records, at the moment of the click, whether the engine was loading, whether the view
    // existed and which panel was in front.
    connect(aboutButton, &QPushButton::clicked, this, [&] {
        click.handled = true;
        click.whileLoading = harness.webViews().isLoading();
        click.viewMade = harness.newsView() != nullptr;
        click.front = harness.frontPanel();
    });
    // Posts a press and a release at the button's centre, so the click is queued in the event loop
    // like a user's and not sent directly.
    const auto postClick = [aboutButton] {
        const QPointF centre = QRectF(aboutButton->rect()).center();
        const QPointF global = aboutButton->mapToGlobal(centre);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                aboutButton,
                new QMouseEvent(type, centre, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
    };
    // Watches before the window's own watch of the first drawing, so the
    // click is posted in the same turn as the start of the loading.
    FirstPaintThen firstPaint(standIn, [&] { QTimer::singleShot(0, aboutButton, postClick); });

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(click.handled, 15000);
    QVERIFY(click.whileLoading);
    QVERIFY(!click.viewMade);
    // The click raised its panel while the engine was still loading and before any view existed.
    QCOMPARE(click.front, u"Frame18"_s);

    // The view still comes, in the news panel, and shows the news.
    versionTimer->start();
    QTRY_VERIFY_WITH_TIMEOUT(harness.newsView(), 15000);
    QCOMPARE(harness.newsView()->parentWidget()->objectName(), u"Frame10"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        documentText(harness.newsView()).contains(u"新版本已经发布，点此查看"_s), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(window.findChildren<QWidget*>(u"WebBrowser1"_s),
                              QList<QWidget*>{harness.newsView()}, 15000);
    // The view is made inside Frame10 without bringing that panel forward over the one the click
    // chose.
    QCOMPARE(harness.frontPanel(), u"Frame18"_s);
}

QUILLMERE_GUI_TEST_MAIN(BulletinWindowTest)
#include "bulletin_window_test.moc"
