/*
 * Drives the FAQ panel against a loopback HTTP server, a temporary program folder and fake desktop
 * services whose host probe answers are scripted per test. Each test serves or breaks
 * /bulletin.html, opens the panel, waits for faqLoaded and then checks the text box, the stored
 * FAQ.txt (CP936 bytes with CRLF line ends), the server's request counts and the probed hosts.
 * init builds every fixture fresh for each test, and cleanup tears them down so the panel goes
 * before what it refers to.
 */
#include "bulletin/faq_panel.h"
#include "fake_desktop_services.h"
#include "fixture_page.h"
#include "loopback_http_server.h"
#include "platform/text/codepage.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets Route serve as a QTest data column in the unreadable-page table.
Q_DECLARE_METATYPE(LoopbackHttpServer::Route)

class FaqPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onlineLoadIsShownAndStoredThenShownOfflineWithAFinalBreak();
    void handEditedFileWithLoneLineFeedsIsNotSplit();
    void silentServerWithoutStoredCopySaysSo();
    void pageWithoutSectionKeepsBoxAndStoredCopy();
    void unreadablePageIsMetAsASilentServer_data();
    void unreadablePageIsMetAsASilentServer();
    void typingIntoTheBoxChangesNothing();
    void openingWhileTheFaqLoadsLoadsItAgainAfterwards();

private:
    // Opens the panel and waits for the load the opening started.
    void openPanel();
    // The box is found by its object name, so renaming it in the panel breaks every check on its
    // text.
    QPlainTextEdit* faqBox() const { return m_panel->findChild<QPlainTextEdit*>(u"Text10"_s); }
    QString faqPath() const { return m_folder->filePath(u"FAQ.txt"_s); }
    // Returns "(missing)" instead of empty bytes, so an absent file can never compare equal to an
    // expected empty copy.
    QByteArray storedBytes() const;
    void store(const QByteArray& bytes) const;

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakeDesktopServices> m_services;
    std::unique_ptr<BulletinSource> m_source;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through its Qt parent and never deleted on its own.
    FaqPanel* m_panel = nullptr;
};

void FaqPanelTest::init() {
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->listen());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_services = std::make_unique<FakeDesktopServices>();
    m_source = std::make_unique<BulletinSource>(
        BulletinSource{m_server->url(u"/bulletin.html"_s), u"127.0.0.1"_s});
    // The panel lies under another one, as in the main window.
    m_window = std::make_unique<QWidget>();
    // The program's places are put beside the temporary folder, which is where faqPath looks for
    // the stored copy.
    m_panel = new FaqPanel(*m_services, *m_source, places::ProgramPlaces::beside(m_folder->path()),
                           m_window.get());
    // Created after the panel, so this sibling frame stacks on top of it; the check after the
    // first opening then shows that opening brings the panel to the front.
    auto* other = new QFrame(m_window.get());
    other->setGeometry(m_panel->geometry());
    other->setAutoFillBackground(true);
    m_window->show();
}

void FaqPanelTest::openPanel() {
    QSignalSpy loaded(m_panel, &FaqPanel::faqLoaded);
    m_panel->openPanel();
    // Ten seconds covers a probe plus a read from the loopback server; on timeout the QVERIFY
    // fails the test.
    QVERIFY(loaded.wait(10000));
}

void FaqPanelTest::cleanup() {
    // The window goes first: deleting it deletes the panel, which holds references to *m_services
    // and *m_source, so those must still exist at that point.
    m_window.reset();
    m_source.reset();
    m_services.reset();
    m_folder.reset();
    m_server.reset();
}

QByteArray FaqPanelTest::storedBytes() const {
    QFile file(faqPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void FaqPanelTest::store(const QByteArray& bytes) const {
    QFile file(faqPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void FaqPanelTest::onlineLoadIsShownAndStoredThenShownOfflineWithAFinalBreak() {
    m_server->serve(
        u"/bulletin.html"_s,
        fixture::asServedPage(u"<p>[FAQ]问：黑屏怎么办？<br />\r\n答：勾选OpenGL。<br />"
                              u"[FAQ]</p>"_s));
    // The first probe succeeds and the second fails, so the second opening shows the stored copy
    // without a new request, as the unchanged count of 1 confirms.
    m_services->probeAnswers = {true, false};

    openPanel();
    QCOMPARE(m_window->childAt(m_panel->geometry().center()), faqBox()->viewport());
    QCOMPARE(faqBox()->toPlainText(), u"问：黑屏怎么办？\n答：勾选OpenGL。"_s);
    // Stored form: each line ends in CRLF, the last one included, and the text is encoded as
    // CP936.
    QCOMPARE(storedBytes(), codepage::toCp936(u"问：黑屏怎么办？\r\n答：勾选OpenGL。\r\n"_s));
    QCOMPARE(m_server->requestCount(u"/bulletin.html"_s), 1);

    openPanel();
    QCOMPARE(m_panel->faqText(), u"问：黑屏怎么办？\r\n答：勾选OpenGL。\r\n"_s);
    // Read back from the file, the final break survives as a trailing newline, unlike the online
    // load shown above.
    QCOMPARE(faqBox()->toPlainText(), u"问：黑屏怎么办？\n答：勾选OpenGL。\n"_s);
    QCOMPARE(m_server->requestCount(u"/bulletin.html"_s), 1);
    QCOMPARE(m_services->probedHosts, (QStringList{u"127.0.0.1"_s, u"127.0.0.1"_s}));
}

void FaqPanelTest::handEditedFileWithLoneLineFeedsIsNotSplit() {
    // Mixed endings: two lone LFs and one lone CR, with no final break.
    store(codepage::toCp936(u"问1\n答1\n问2\r答2"_s));
    m_services->probeDefault = false;
    openPanel();
    // The lone LFs stay inside the first line; the lone CR ends one.
    QCOMPARE(m_panel->faqText(), u"问1\n答1\n问2\r\n答2\r\n"_s);
    // With the probe failing, no request is sent; the copy comes from the file alone.
    QCOMPARE(m_server->requestCount(u"/bulletin.html"_s), 0);
}

void FaqPanelTest::silentServerWithoutStoredCopySaysSo() {
    m_services->probeDefault = false;
    openPanel();
    QVERIFY(faqBox()->toPlainText().startsWith(u"FAQ获取失败！"_s));
    // The failure text is shown but never written to FAQ.txt.
    QVERIFY(!QFile::exists(faqPath()));
}

void FaqPanelTest::pageWithoutSectionKeepsBoxAndStoredCopy() {
    m_server->serve(u"/bulletin.html"_s, fixture::asServedPage(u"[FAQ]Q1<br />\r\nA1[FAQ]"_s));
    openPanel();
    QCOMPARE(faqBox()->toPlainText(), u"Q1\nA1"_s);

    // The probe answers and the page is read, but it has no FAQ.
    m_server->serve(u"/bulletin.html"_s, fixture::asServedPage(u"<html>[faq]Q2[faq]</html>"_s));
    openPanel();
    QCOMPARE(m_server->requestCount(u"/bulletin.html"_s), 2);
    QCOMPARE(faqBox()->toPlainText(), u"Q1\nA1"_s);
    // The stored copy still holds the first load in CRLF form; a page without a section does not
    // overwrite it.
    QCOMPARE(storedBytes(), QByteArray("Q1\r\nA1\r\n"));
}

void FaqPanelTest::unreadablePageIsMetAsASilentServer_data() {
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<bool>("listening");
    // One Route variable is reused; it is reset with {} so hangUp does not carry into "not found",
    // while the 500 row keeps the 404 row's body.
    LoopbackHttpServer::Route route;
    QTest::newRow("nothing listening") << route << false;
    route.hangUp = true;
    QTest::newRow("closed without an answer") << route << true;
    route = {};
    route.status = 404;
    route.body = fixture::asServedPage(u"<html>找不到页面</html>"_s);
    QTest::newRow("not found") << route << true;
    route.status = 500;
    QTest::newRow("server error") << route << true;
    route = {};
    QTest::newRow("empty body") << route << true;
}

void FaqPanelTest::unreadablePageIsMetAsASilentServer() {
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(bool, listening);
    m_server->setRoute(u"/bulletin.html"_s, route);
    // Dropping the server closes its port, so the read finds nothing listening; the later checks
    // test m_server before use.
    if (!listening)
        m_server.reset();

    // Nothing stored yet: the failure text, not an empty box.
    openPanel();
    QVERIFY2(faqBox()->toPlainText().startsWith(u"FAQ获取失败！"_s),
             qPrintable(faqBox()->toPlainText()));
    QVERIFY(!QFile::exists(faqPath()));

    // With a stored copy, the copy, which stays as it was.
    store("Q1\r\nA1\r\n");
    openPanel();
    QCOMPARE(faqBox()->toPlainText(), u"Q1\nA1\n"_s);
    QCOMPARE(storedBytes(), QByteArray("Q1\r\nA1\r\n"));
    // Both openings probed, whether or not the read got an answer.
    QCOMPARE(m_services->probedHosts.size(), 2);
    if (m_server)
        QVERIFY(m_server->requestCount(u"/bulletin.html"_s) >= 2);
}

void FaqPanelTest::typingIntoTheBoxChangesNothing() {
    m_services->probeDefault = false;
    store("Q1\r\nA1\r\n");
    openPanel();
    const QString before = faqBox()->toPlainText();
    faqBox()->setFocus();
    // Typed letters, a backspace and a return must all leave the text unchanged, so the box takes
    // no edits from the keyboard.
    QTest::keyClicks(faqBox(), u"abc"_s);
    QTest::keyClick(faqBox(), Qt::Key_Backspace);
    QTest::keyClick(faqBox(), Qt::Key_Return);
    QCOMPARE(faqBox()->toPlainText(), before);
}

// A second opening while the page of the first arrives is not handled inside
// that read: it waits its turn, and its probe and read come after the first
// load has shown its FAQ.
void FaqPanelTest::openingWhileTheFaqLoadsLoadsItAgainAfterwards() {
    LoopbackHttpServer::Route slow;
    slow.body = fixture::asServedPage(u"[FAQ]Q1<br />\r\nA1[FAQ]"_s);
    slow.delayMs = 300;
    // The 300 ms delay keeps the first read open while the second openPanel call runs.
    m_server->setRoute(u"/bulletin.html"_s, slow);
    QSignalSpy loaded(m_panel, &FaqPanel::faqLoaded);
    QStringList seen;
    connect(m_server.get(), &LoopbackHttpServer::requestReceived, this,
            [&] { seen << faqBox()->toPlainText(); });

    m_panel->openPanel();
    m_panel->openPanel();
    // Only the first opening has probed so far; the second is queued.
    QCOMPARE(m_services->probedHosts.size(), 1);
    QCOMPARE(faqBox()->toPlainText(), QString());
    // QTRY is used because two loads must finish, which one spy wait cannot cover.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 10000);
    QCOMPARE(m_services->probedHosts.size(), 2);
    // The second read went out once the first had been shown.
    QCOMPARE(seen, (QStringList{QString(), u"Q1\nA1"_s}));
    QCOMPARE(faqBox()->toPlainText(), u"Q1\nA1"_s);
}

QTEST_MAIN(FaqPanelTest)
#include "faq_panel_test.moc"
