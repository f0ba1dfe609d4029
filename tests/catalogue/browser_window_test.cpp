/*
 * Drives the built-in browser window against a loopback HTTP server and fake desktop services. It
 * checks which addresses the window will show, that its address box and page dialogs stay inert,
 * and that new-window links open in place. It also covers how downloads are saved, cancelled,
 * shown in progress and reported when they fail. Each test gets a fresh server, services, window
 * and temporary folder from init, and cleanup tears the window down before the services and
 * server. The web views loader is a member that is never reset, so later tests reuse the module
 * that init loads first. Controls are looked up by object name, and openAndWait ties one
 * navigation to its loadFinished signal.
 */
#include "built_web_views.h"
#include "catalogue/browser_window.h"
#include "fake_desktop_services.h"
#include "loopback_http_server.h"
#include "platform/files/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Serves the given bytes as application/octet-stream, so the answer is handled as a file to save
// rather than a page to show; the download tests build their routes from it and then set extra
// flags.
LoopbackHttpServer::Route fileRoute(const QByteArray& body) {
    LoopbackHttpServer::Route route;
    route.body = body;
    route.contentType = "application/octet-stream";
    return route;
}

} // namespace

// QTest runs init before each private slot and cleanup after it, so no test sees the window,
// server or folder of another.
class BrowserWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsOnlyWebAddresses();
    void viewComesOnceTheEngineIsLoaded();
    void addressBoxRefusesTyping();
    void pageDialogsAreSuppressed();
    void linkForANewWindowOpensHere();
    void downloadIsSavedWhereChosen();
    void cancelledSaveKeepsNothing();
    void runningDownloadShowsItsProgress();
    void brokenTransferIsReported();
    void unwritableTargetIsReported();

private:
    // Each helper searches the window's children by object name at every call and gives null if no
    // child of that type has the name yet; view() stays null until the window has made its engine
    // view.
    QLineEdit* addressBox() { return m_window->findChild<QLineEdit*>(u"Text1"_s); }
    QWebEngineView* view() { return m_window->findChild<QWebEngineView*>(u"WebBrowser1"_s); }
    QProgressBar* progress() { return m_window->findChild<QProgressBar*>(u"DownloadProgress"_s); }
    bool openAndWait(const QString& path);

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<FakeDesktopServices> m_services;
    // Declared before m_window, so members are destroyed in an order that ends the window handed
    // this loader before the loader itself.
    webviews::ModuleLoader m_webViews{builtWebViewsFolder()};
    std::unique_ptr<BrowserWindow> m_window;
    // Replaced in every init; the old QTemporaryDir removes its folder when it is destroyed, so
    // files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void BrowserWindowTest::init() {
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->listen());
    m_services = std::make_unique<FakeDesktopServices>();
    // Loaded ahead, so the view is made with the window, in the few turns of
    // the event loop its steps take.
    QVERIFY(m_webViews.module());
    m_window = std::make_unique<BrowserWindow>(*m_services, *m_services, m_webViews);
    // Every test that calls view() relies on this wait: without it the view could still be missing
    // and view() would return null.
    QTRY_VERIFY_WITH_TIMEOUT(view(), 15000);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Reset in reverse order of creation, so the window never outlives the services it was built with.
// The folder is left to the next init or to the test object's end.
void BrowserWindowTest::cleanup() {
    m_window.reset();
    m_services.reset();
    m_server.reset();
}

// The spy is attached before the navigation starts, so a fast loadFinished is not missed. The
// result is true only if the signal came within 15 s and its first argument, the ok flag, is true.
bool BrowserWindowTest::openAndWait(const QString& path) {
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    m_window->showAddress(m_server->url(path));
    return loaded.wait(15000) && loaded.first().first().toBool();
}

void BrowserWindowTest::showsOnlyWebAddresses() {
    QCOMPARE(m_window->objectName(), u"Form2"_s);
    // None of these is a web address, so each call must leave the window hidden; the address is
    // printed if one shows it.
    for (const QString& address :
         {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"address-A"_s, u"/usr/bin/xterm"_s}) {
        m_window->showAddress(address);
        QVERIFY2(!m_window->isVisible(), qPrintable(address));
    }
    // The empty address shows the window with an empty box.
    m_window->showAddress(QString());
    QVERIFY(m_window->isVisible());
    QCOMPARE(addressBox()->text(), QString());

    m_server->serve(u"/page.html"_s, "<html><body>page</body></html>");
    QVERIFY(openAndWait(u"/page.html"_s));
    QCOMPARE(addressBox()->text(), m_server->url(u"/page.html"_s));
    // A refused address after a real page must leave both the box and the view on that page, not
    // clear them.
    m_window->showAddress(u"file:///etc/passwd"_s);
    QCOMPARE(addressBox()->text(), m_server->url(u"/page.html"_s));
    QCOMPARE(view()->url().toString(), m_server->url(u"/page.html"_s));
}

void BrowserWindowTest::viewComesOnceTheEngineIsLoaded() {
    // A loader that has not loaded yet: the window and its address come at
    // once, a short text stands in the view's place, and the view opens the
    // address once the engine is in.
    webviews::ModuleLoader fresh(builtWebViewsFolder());
    // Built on the stack with its own fresh loader, so this window does not depend on the module
    // the shared loader already holds.
    BrowserWindow window(*m_services, *m_services, fresh);
    m_server->serve(u"/page.html"_s, "<html><body>page</body></html>");
    const QString address = m_server->url(u"/page.html"_s);
    window.showAddress(address);
    QVERIFY(window.isVisible());
    QCOMPARE(window.findChild<QLineEdit*>(u"Text1"_s)->text(), address);
    auto* standIn = window.findChild<QLabel*>(u"WebBrowser1"_s);
    QVERIFY(standIn);
    QCOMPARE(standIn->text(), u"正在加载…"_s);
    // Recorded now, so the view's geometry can later be checked against exactly this place.
    const QRect place = standIn->geometry();
    QVERIFY(!window.findChild<QWebEngineView*>());
    QVERIFY(fresh.isLoading());

    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QWebEngineView*>(u"WebBrowser1"_s), 15000);
    auto* view = window.findChild<QWebEngineView*>(u"WebBrowser1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(view->url().toString(), address, 15000);
    // At least one request to the server shows that the view really fetched the page, not only
    // that it recorded the URL.
    QTRY_VERIFY(m_server->requestCount(u"/page.html"_s) >= 1);
    QCOMPARE(window.findChildren<QWidget*>(u"WebBrowser1"_s), QList<QWidget*>{view});
    QCOMPARE(view->geometry(), place);
}

void BrowserWindowTest::addressBoxRefusesTyping() {
    m_window->showAddress(QString());
    // Setting the text from code must still work; only keyboard input is refused, so after typing
    // and Backspace the text must be unchanged.
    addressBox()->setText(u"http://127.0.0.1/"_s);
    QTest::keyClicks(addressBox(), u"abc"_s);
    QTest::keyClick(addressBox(), Qt::Key_Backspace);
    QCOMPARE(addressBox()->text(), u"http://127.0.0.1/"_s);
}

void BrowserWindowTest::pageDialogsAreSuppressed() {
    // A dialog the page managed to open would wait for a click; close it and
    // remember it.
    QStringList dialogs;
    // Polls every 50 ms for any modal widget. If one appeared, a test waiting on the page would
    // otherwise hang until its click.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&dialogs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogs << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    watch.start(50);
    m_server->serve(u"/dialogs.html"_s,
                    "<html><head><title>start</title></head><body><script>"
                    "alert('a'); var c = confirm('b'); var p = prompt('c', 'd');"
                    "document.title = 'done ' + c + ' ' + p;"
                    "</script></body></html>");
    QVERIFY(openAndWait(u"/dialogs.html"_s));
    // The page runs to its end only if no dialog blocks it, and the title records what it got
    // back: true from confirm and null from prompt.
    QTRY_COMPARE(view()->title(), u"done true null"_s);
    // An empty list means the watcher never found a modal widget, so no dialog was shown at all,
    // rather than shown and then closed.
    QCOMPARE(dialogs, QStringList());
}

void BrowserWindowTest::linkForANewWindowOpensHere() {
    // The link is a 400x300 block from the page's top-left corner with zero body margin, so a
    // click at (50, 50) on the view's surface lands on it.
    m_server->serve(u"/links.html"_s,
                    "<html><body style='margin:0'><a href='/second.html' target='_blank' "
                    "style='display:block;width:400px;height:300px'>next</a></body></html>");
    m_server->serve(u"/second.html"_s, "<html><head><title>second</title></head></html>");
    QVERIFY(openAndWait(u"/links.html"_s));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The focus proxy is the widget that receives the view's mouse events; the clicks below need
    // it to exist.
    QVERIFY(view()->focusProxy());
    // A click before the page's first frame is drawn hits nothing; click
    // again until the link is followed. The surface is asked for at each
    // click: following the link may replace it.
    for (int attempt = 0; attempt < 40 && view()->title() != u"second"_s; ++attempt) {
        if (QWidget* surface = view()->focusProxy())
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::qWait(250);
    }
    QTRY_COMPARE(view()->title(), u"second"_s);
    // The view's own URL changing to the second page shows the link opened in this window and not
    // in a new one.
    QCOMPARE(view()->url().toString(), m_server->url(u"/second.html"_s));
}

void BrowserWindowTest::downloadIsSavedWhereChosen() {
    QByteArray archive;
    // Entries like "PK0" through "PK19999" give 10×3 + 90×4 + 900×5 + 9000×6 + 10000×7 = 128890
    // bytes of varying content, so a truncated or reordered copy fails the comparison.
    for (int i = 0; i < 20000; ++i)
        archive += "PK" + QByteArray::number(i);
    m_server->setRoute(u"/files/mod.zip"_s, fileRoute(archive));
    // A file name with non-ASCII characters and a space checks that such paths reach the file
    // system unchanged.
    const QString target = files::join(m_folder->path(), u"下载 苔光灯.zip"_s);
    // The fake save dialog answers the next question with this path.
    m_services->nextSaveFiles.push_back(target);

    m_window->showAddress(m_server->url(u"/files/mod.zip"_s));

    QTRY_COMPARE_WITH_TIMEOUT(m_services->messageTexts(), QStringList{u"下载完成："_s + target},
                              15000);
    // The path offered in the dialog is the download location joined with the last segment of the
    // URL: ".../files/mod.zip" gives "mod.zip".
    QCOMPARE(
        m_services->suggestedSavePaths,
        QStringList{files::join(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                u"mod.zip"_s)});
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), archive);
    // Once the download is finished, its progress bar must be hidden again.
    QVERIFY(!progress()->isVisible());
}

void BrowserWindowTest::cancelledSaveKeepsNothing() {
    // No save path is queued, so the fake dialog has no answer to give, and the test expects that
    // to act as a cancelled save.
    m_server->setRoute(u"/files/mod.zip"_s, fileRoute("archive"));
    m_window->showAddress(m_server->url(u"/files/mod.zip"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_services->suggestedSavePaths.size(), 1, 15000);
    // The extra wait gives a download that wrongly carried on time to leave a message or a file
    // before the checks.
    QTest::qWait(300);
    QVERIFY(m_services->messages.isEmpty());
    QVERIFY(!progress()->isVisible());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

void BrowserWindowTest::runningDownloadShowsItsProgress() {
    LoopbackHttpServer::Route stalled = fileRoute(QByteArray(5000, 'x'));
    // The stalled route keeps the transfer from ending, so the progress bar stays on screen long
    // enough to be checked.
    stalled.stall = true;
    m_server->setRoute(u"/files/big.zip"_s, stalled);
    m_services->nextSaveFiles.push_back(files::join(m_folder->path(), u"big.zip"_s));

    m_window->showAddress(m_server->url(u"/files/big.zip"_s));

    QTRY_VERIFY_WITH_TIMEOUT(progress()->isVisible(), 15000);
    QVERIFY(progress()->format().startsWith(u"正在下载 big.zip"_s));
    QTRY_COMPARE(progress()->value(), 4);
    // A transfer still running must not have produced a completion or failure message.
    QVERIFY(m_services->messages.isEmpty());
}

void BrowserWindowTest::brokenTransferIsReported() {
    LoopbackHttpServer::Route broken = fileRoute(QByteArray(4096, 'x'));
    // The route breaks the connection partway through, so the engine never receives the whole
    // body.
    broken.breakOff = true;
    m_server->setRoute(u"/files/mod.zip"_s, broken);
    const QString target = files::join(m_folder->path(), u"mod.zip"_s);
    m_services->nextSaveFiles.push_back(target);

    m_window->showAddress(m_server->url(u"/files/mod.zip"_s));

    QTRY_COMPARE_WITH_TIMEOUT(m_services->messageTexts(), QStringList{u"下载失败："_s + target},
                              15000);
    // Asked once, although the engine restarted the broken transfer.
    QCOMPARE(m_services->suggestedSavePaths.size(), 1);
    // More than two requests show the transfer was started again several times before the failure
    // was reported.
    QVERIFY(m_server->requestCount(u"/files/mod.zip"_s) > 2);
    QVERIFY(!progress()->isVisible());
    // Retried because removing the partial file may come after the message.
    QTRY_COMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

void BrowserWindowTest::unwritableTargetIsReported() {
    // A 100000-byte body ensures data arrives that must be written to the unwritable target.
    m_server->setRoute(u"/files/mod.zip"_s, fileRoute(QByteArray(100000, 'x')));
    // A folder that cannot be made: its parent is a file.
    QFile blocker(files::join(m_folder->path(), u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The target lies under a regular file, so the folder it needs cannot be created and writing
    // must fail.
    const QString target = files::join(blocker.fileName(), u"mod.zip"_s);
    m_services->nextSaveFiles.push_back(target);

    m_window->showAddress(m_server->url(u"/files/mod.zip"_s));

    QTRY_COMPARE_WITH_TIMEOUT(m_services->messageTexts(), QStringList{u"下载失败："_s + target},
                              15000);
    QVERIFY(!progress()->isVisible());
}

// Creates the application object and runs every private slot of BrowserWindowTest; the moc include
// is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(BrowserWindowTest)
#include "browser_window_test.moc"
