/*
 * Tests bulletin::TextViews, the view set used without the browser engine. init asks it for a news
 * view parented to a 700×400 widget, keeps the QTextBrowser behind it and counts calls of the
 * first-loaded callback. Tests show documents through the NewsView interface and inspect the
 * browser's text, HTML and image resources. Others emit anchorClicked to see which links reach
 * FakeDesktopServices, and check that TextViews offers no browser view.
 */
#include "bulletin/text_news_view.h"
#include "fake_desktop_services.h"
#include "gui_test_main.h"
#include "loopback_http_server.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QWidget>

// The news view of a build without the browser engine: Qt's rich text, its
// pictures fetched from the page's server, its links to the default browser.

using namespace Qt::StringLiterals;

namespace {

// Encodes a solid red picture of the given size as PNG bytes, served as the picture the view must
// fetch.
QByteArray pngOf(const QSize& size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TextNewsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(700, 400);
        // The view comes through the last callback; the checks right after the call expect it to
        // have been delivered before createNewsView returns.
        m_views.createNewsView(
            m_services, m_parent.get(), [this] { ++m_firstLoaded; }, nullptr,
            [this](std::unique_ptr<webviews::NewsView> view) { m_view = std::move(view); });
        QVERIFY(m_view);
        m_browser = qobject_cast<QTextBrowser*>(m_view->widget());
        QVERIFY(m_browser);
        QCOMPARE(m_browser->parentWidget(), m_parent.get());
        m_parent->show();
    }
    void cleanup() {
        m_view.reset();
        m_parent.reset();
        // Reset so the next test counts from zero; m_views and m_services are members and persist
        // across tests.
        m_firstLoaded = 0;
    }

    void showsTheNewsMarkupAndTellsTheFirstDocumentOnce() {
        m_view->showDocument(
            u"<h2>星界边境 最新资讯</h2><p>新版本 <b>Beta</b> 已经发布，"
            "<a href=\"https://playstarbound.com/news\">点此查看</a>。</p>"
            "<ul><li>新的飞船升级</li><li>新的种族任务</li></ul>"
            "<table><tr><td>物品</td><td><font color=\"#ff0000\">红色</font></td></tr></table>"_s);
        const QString text = m_browser->toPlainText();
        for (const QString& part :
             {u"星界边境 最新资讯"_s, u"新的飞船升级"_s, u"红色"_s, u"物品"_s})
            QVERIFY2(text.contains(part), qPrintable(text));
        QVERIFY(m_browser->toHtml().contains(u"<table"_s));
        QVERIFY(m_browser->toHtml().contains(u"#ff0000"_s));
        // The first document brings exactly one callback, possibly from the event loop, hence the
        // retrying compare; the second document must bring none.
        QTRY_COMPARE(m_firstLoaded, 1);
        m_view->showDocument(u"<p>again</p>"_s);
        QTest::qWait(20);
        QCOMPARE(m_firstLoaded, 1);
        m_view->showBlank();
        QVERIFY(m_browser->toPlainText().isEmpty());
    }

    // A view that starts blank has loaded too: what stands in its place goes.
    void blankFirstDocumentIsToldOnce() {
        m_view->showBlank();
        QTRY_COMPARE(m_firstLoaded, 1);
        m_view->showDocument(u"<p>资讯</p>"_s);
        QTest::qWait(20);
        QCOMPARE(m_firstLoaded, 1);
    }

    void webPicturesAreFetchedAndOthersNever() {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        LoopbackHttpServer::Route picture;
        picture.body = pngOf({40, 30});
        picture.contentType = "image/png";
        server.setRoute(u"/ship.png"_s, picture);
        const QString address = server.url(u"/ship.png"_s);

        // One picture from the loopback server and one file: address; the first must arrive as a
        // 40×30 image from a single request, the second must give neither an image nor bytes.
        m_view->showDocument(
            u"<p><img src=\"%1\"><img src=\"file:///etc/hostname\"></p>"_s.arg(address));
        QTRY_VERIFY(!m_browser->document()
                         ->resource(QTextDocument::ImageResource, QUrl(address))
                         .value<QImage>()
                         .isNull());
        QCOMPARE(m_browser->document()
                     ->resource(QTextDocument::ImageResource, QUrl(address))
                     .value<QImage>()
                     .size(),
                 QSize(40, 30));
        QCOMPARE(server.requestCount(u"/ship.png"_s), 1);
        const QVariant local = m_browser->document()->resource(QTextDocument::ImageResource,
                                                               QUrl(u"file:///etc/hostname"_s));
        QVERIFY(local.value<QImage>().isNull());
        QVERIFY(local.toByteArray().isEmpty());
    }

    void onlyWebLinksGoToTheDefaultBrowser() {
        m_view->showDocument(u"<a href=\"https://playstarbound.com/\">官网</a>"_s);
        // Emitting the signal directly stands in for clicks; only the https address reaches the
        // services.
        emit m_browser->anchorClicked(QUrl(u"https://playstarbound.com/"_s));
        emit m_browser->anchorClicked(QUrl(u"file:///etc/passwd"_s));
        emit m_browser->anchorClicked(QUrl(u"javascript:alert(1)"_s));
        QCOMPARE(m_services.openedAddresses, QStringList{u"https://playstarbound.com/"_s});
        QVERIFY(!m_browser->openLinks()); // the view itself never follows one
    }

    void noBrowserIsOffered() {
        // A loader over TextViews reports no browser, no failure and no pending load, and
        // createBrowserView never calls back.
        webviews::ModuleLoader loader(m_views);
        QVERIFY(!loader.offersBrowser());
        QVERIFY(!loader.isUnavailable());
        QVERIFY(!loader.isLoading());
        QCOMPARE(loader.module(), &m_views);
        bool made = false;
        m_views.createBrowserView(m_services, {}, {}, m_parent.get(),
                                  [&made](std::unique_ptr<webviews::BrowserView>) { made = true; });
        QVERIFY(!made);
    }

private:
    bulletin::TextViews m_views;
    FakeDesktopServices m_services;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<webviews::NewsView> m_view;
    QTextBrowser* m_browser = nullptr;
    int m_firstLoaded = 0;
};

// Runs the test object's slots through the project's own GUI test main.
QUILLMERE_GUI_TEST_MAIN(TextNewsViewTest)
#include "text_news_view_test.moc"
