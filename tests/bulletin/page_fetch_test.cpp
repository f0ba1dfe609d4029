/*
 * Tests bulletin::ReadPage, GetResponse and EncodingConvertor against a LoopbackHttpServer whose
 * routes can answer with a status, a redirect, a delay, a stall, a hang-up or a broken-off body.
 * The asynchronous calls return at once and report through a continuation tied to a context
 * object; the readPage and GetResponse helpers spin a QEventLoop until it arrives. The tests pin
 * down what each kind of answer gives, as GetResponse's text and as PageRead's failed flag and
 * text. They also check when continuations run relative to other events, and that destroying the
 * context cancels them.
 */
#include "bulletin/page_fetch.h"
#include "fixture_page.h"
#include "loopback_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A read, waited for by the test: the read itself never waits.
bulletin::PageRead readPage(const QString& url, const QString& charset,
                            std::chrono::milliseconds timeout = bulletin::kTransferTimeout) {
    // The context lives until the function returns, so the read cannot outlive the loop that waits
    // for it.
    QObject context;
    QEventLoop wait;
    std::optional<bulletin::PageRead> read;
    bulletin::ReadPage(
        url, charset, &context,
        [&](bulletin::PageRead arrived) {
            read = std::move(arrived);
            wait.quit();
        },
        timeout);
    // exec only if the continuation has not already run; a quit called before exec is lost and
    // exec would then wait forever.
    if (!read)
        wait.exec();
    return *read;
}

// GetResponse, waited for the same way.
QString GetResponse(const QString& url, const QString& charset,
                    std::chrono::milliseconds timeout = bulletin::kTransferTimeout) {
    // Same pattern as readPage for bulletin::GetResponse, whose continuation gets only the text.
    QObject context;
    QEventLoop wait;
    std::optional<QString> text;
    bulletin::GetResponse(
        url, charset, &context,
        [&](QString arrived) {
            text = std::move(arrived);
            wait.quit();
        },
        timeout);
    if (!text)
        wait.exec();
    return *text;
}

class PageFetch : public ::testing::Test {
protected:
    // Each test gets a freshly listening server; ASSERT ends the test if no port can be bound.
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    LoopbackHttpServer server;
};

TEST_F(PageFetch, DecodesTheCodePage936PageWithMarkersIntact) {
    server.serve(u"/bulletin.html"_s, fixture::bulletinPageBytes());
    // GB2312 is read as code page 936, so the decoded text must equal the fixture text with the
    // bracketed markers and the Chinese between them intact.
    const QString page = GetResponse(server.url(u"/bulletin.html"_s), u"GB2312"_s);
    EXPECT_EQ(page, fixture::bulletinPageText());
    EXPECT_TRUE(page.contains(u"[Announcement]欢迎使用 Quillmere！"_s));
    EXPECT_TRUE(page.contains(u"[Glowmoss Lamps]苔光灯[Glowmoss Lamps]"_s));
}

TEST_F(PageFetch, ErrorStatusStillGivesItsBody) {
    // A 404 or 500 status does not empty the text: GetResponse gives the body as for a 200.
    server.serve(u"/missing"_s, fixture::asServedPage(u"<html>找不到页面</html>"_s), 404);
    EXPECT_EQ(GetResponse(server.url(u"/missing"_s), u"GB2312"_s), u"<html>找不到页面</html>"_s);
    server.serve(u"/broken"_s, "[Version]9[Version]", 500);
    EXPECT_EQ(GetResponse(server.url(u"/broken"_s), u"GB2312"_s), u"[Version]9[Version]"_s);
}

TEST_F(PageFetch, EmptyBodyGivesEmptyText) {
    server.serve(u"/empty"_s, QByteArray());
    EXPECT_EQ(GetResponse(server.url(u"/empty"_s), u"GB2312"_s), QString());
}

TEST_F(PageFetch, RedirectIsFollowed) {
    // A 302 whose Location is /bulletin.html: the text is the target's body, not the redirect's.
    LoopbackHttpServer::Route moved;
    moved.status = 302;
    moved.redirectTo = server.url(u"/bulletin.html"_s).toLatin1();
    server.setRoute(u"/old"_s, moved);
    server.serve(u"/bulletin.html"_s, "[Version]2.3.0.2[Version]");
    EXPECT_EQ(GetResponse(server.url(u"/old"_s), u"GB2312"_s), u"[Version]2.3.0.2[Version]"_s);
}

TEST_F(PageFetch, RefusedConnectionGivesEmptyText) {
    // Listening and then closing yields a port where nothing listens, so the connection is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(GetResponse(u"http://127.0.0.1:%1/bulletin.html"_s.arg(port), u"GB2312"_s),
              QString());
}

TEST_F(PageFetch, MalformedAddressGivesEmptyText) {
    EXPECT_EQ(GetResponse(u"not an address"_s, u"GB2312"_s), QString());
    EXPECT_EQ(GetResponse(QString(), u"GB2312"_s), QString());
}

TEST_F(PageFetch, StalledServerEndsAtTheTransferTimeout) {
    LoopbackHttpServer::Route stalled;
    stalled.stall = true;
    server.setRoute(u"/stall"_s, stalled);
    QElapsedTimer clock;
    clock.start();
    // With a 400 ms timeout and a server that never answers, the call must last at least 350 ms,
    // leaving timer slack, and end well within 5 s.
    EXPECT_EQ(GetResponse(server.url(u"/stall"_s), u"GB2312"_s, std::chrono::milliseconds(400)),
              QString());
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 5000);
}

// What a click meets while a page arrives: the read has returned at once, so
// the click's handler runs from the event loop itself, not inside a wait of
// the read, and the continuation comes in a turn of its own after it.
TEST_F(PageFetch, ReadReturnsAtOnceAndItsContinuationRunsInALaterTurn) {
    LoopbackHttpServer::Route slow;
    slow.body = "[Version]slow[Version]";
    slow.delayMs = 600;
    server.setRoute(u"/slow"_s, slow);
    server.serve(u"/fast"_s, "[Version]fast[Version]");

    QObject context;
    QEventLoop wait;
    QStringList events;
    bool readReturned = false;
    QString slowText;
    QString fastText;
    QElapsedTimer clock;
    clock.start();
    // ReadPage must return before the page, delayed 600 ms, arrives; the 300 ms bound shows it did
    // not block.
    bulletin::ReadPage(server.url(u"/slow"_s), u"GB2312"_s, &context, [&](bulletin::PageRead read) {
        events << u"slow page"_s;
        slowText = read.text;
        wait.quit();
    });
    readReturned = true;
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_TRUE(events.isEmpty());
    // A click while the page arrives, with a read of its own.
    QTimer::singleShot(100, &context, [&] {
        events << (readReturned ? u"click"_s : u"click inside the read"_s);
        bulletin::ReadPage(server.url(u"/fast"_s), u"GB2312"_s, &context,
                           [&](bulletin::PageRead read) {
                               events << u"fast page"_s;
                               fastText = read.text;
                           });
        events << u"click handled"_s;
    });
    wait.exec();

    // The fast continuation runs after its click handler has finished and before the slow page,
    // which its 600 ms delay keeps last.
    EXPECT_EQ(events,
              (QStringList{u"click"_s, u"click handled"_s, u"fast page"_s, u"slow page"_s}));
    EXPECT_EQ(slowText, u"[Version]slow[Version]"_s);
    EXPECT_EQ(fastText, u"[Version]fast[Version]"_s);
    // Both requests reached the server, in the order they were started.
    EXPECT_EQ(server.requests(), (QStringList{u"/slow"_s, u"/fast"_s}));
}

// A malformed address is a failed read too, and also told in a later turn.
TEST_F(PageFetch, MalformedAddressIsToldInALaterTurn) {
    QObject context;
    bool told = false;
    bulletin::ReadPage(u"not an address"_s, u"GB2312"_s, &context, [&](bulletin::PageRead read) {
        told = true;
        EXPECT_TRUE(read.failed);
    });
    EXPECT_FALSE(told);
    QElapsedTimer clock;
    clock.start();
    // Pumps events for up to 2 s, since the failure is only reported from the event loop.
    while (!told && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(told);
}

// The transfer belongs to its context: when the context goes, the read is
// cancelled and its continuation never runs.
TEST_F(PageFetch, ContinuationNeverRunsOnceItsContextWent) {
    LoopbackHttpServer::Route slow;
    slow.body = "[Version]slow[Version]";
    slow.delayMs = 300;
    server.setRoute(u"/slow"_s, slow);
    auto context = std::make_unique<QObject>();
    bool ran = false;
    bulletin::ReadPage(server.url(u"/slow"_s), u"GB2312"_s, context.get(),
                       [&](bulletin::PageRead) { ran = true; });
    QEventLoop settle;
    // The context goes at 100 ms, before the answer delayed 300 ms; the loop runs on to 800 ms, so
    // a continuation still scheduled would have run.
    QTimer::singleShot(100, &settle, [&] { context.reset(); });
    QTimer::singleShot(800, &settle, &QEventLoop::quit);
    settle.exec();
    // The request did reach the server: the read is cancelled after it was sent.
    EXPECT_EQ(server.requestCount(u"/slow"_s), 1);
    EXPECT_FALSE(ran);
}

TEST_F(PageFetch, ReadTellsAPageThatCouldNotBeReadFromOneWithoutSections) {
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
        bool failed;
        QString text; // as GetResponse gives it
    };
    // Builds a route that answers with the given status and body.
    const auto answer = [](int status, const QByteArray& body) {
        LoopbackHttpServer::Route route;
        route.status = status;
        route.body = body;
        return route;
    };
    LoopbackHttpServer::Route hangUp;
    hangUp.hangUp = true;
    LoopbackHttpServer::Route brokenOff = answer(200, "[Version]2.3.0.2[Version]");
    brokenOff.breakOff = true;
    LoopbackHttpServer::Route stalled = answer(200, "[Version]2.3.0.2[Version]");
    stalled.stall = true;
    LoopbackHttpServer::Route moved;
    moved.status = 302;
    // moved is copied into two cases; the second copy is sent on to /gone, which answers 404.
    moved.redirectTo = server.url(u"/page"_s).toLatin1();
    server.serve(u"/page"_s, "[Version]2.3.0.2[Version]");
    server.serve(u"/gone"_s, "<html>not found</html>", 404);
    // failed is set for empty bodies, non-2xx statuses, hang-ups, broken-off bodies and timeouts,
    // while text still matches GetResponse. A 404 with a body fails yet keeps the body, and a 200
    // page with no section markers is no failure.
    const Case cases[] = {
        {"page with sections", answer(200, "[Version]2.3.0.2[Version]"), false,
         u"[Version]2.3.0.2[Version]"_s},
        {"page without sections", answer(200, fixture::asServedPage(u"<html>公告帖</html>"_s)),
         false, u"<html>公告帖</html>"_s},
        {"redirect to a page", moved, false, u"[Version]2.3.0.2[Version]"_s},
        {"empty body", answer(200, QByteArray()), true, QString()},
        {"not found, with its page", answer(404, "<html>not found</html>"), true,
         u"<html>not found</html>"_s},
        {"server error, with a section", answer(500, "[Version]9[Version]"), true,
         u"[Version]9[Version]"_s},
        {"server error, empty", answer(503, QByteArray()), true, QString()},
        {"redirect to a missing page",
         [&] {
             LoopbackHttpServer::Route toGone = moved;
             toGone.redirectTo = server.url(u"/gone"_s).toLatin1();
             return toGone;
         }(),
         true, u"<html>not found</html>"_s},
        {"closed without an answer", hangUp, true, QString()},
        {"broken off", brokenOff, true, QString()},
        {"timed out", stalled, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path is rerouted for each case; the 400 ms timeout keeps the stalled case
        // short.
        server.setRoute(u"/case"_s, c.route);
        const bulletin::PageRead read =
            readPage(server.url(u"/case"_s), u"GB2312"_s, std::chrono::milliseconds(400));
        EXPECT_EQ(read.failed, c.failed);
        EXPECT_EQ(read.text, c.text);
    }
}

TEST_F(PageFetch, ReadFailsWithNothingListeningOrNoAddress) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // A refused port, an address that does not parse and an empty string all fail with empty text.
    for (const QString& url :
         {u"http://127.0.0.1:%1/bulletin.html"_s.arg(port), u"not an address"_s, QString()}) {
        SCOPED_TRACE(url.toStdString());
        const bulletin::PageRead read = readPage(url, u"GB2312"_s);
        EXPECT_TRUE(read.failed);
        EXPECT_EQ(read.text, QString());
    }
}

TEST(EncodingConvertor, Gb2312MeansCodePage936) {
    // 0x80 is the euro sign in code page 936; Qt's own GB2312 codec disagrees.
    EXPECT_EQ(bulletin::EncodingConvertor(QByteArray("\xd6\xd0\xce\xc4\x80"), u"GB2312"_s),
              u"中文€"_s);
    // An unknown charset name gives empty text, not a fallback decoding.
    EXPECT_EQ(bulletin::EncodingConvertor(QByteArray("abc"), u"no-such-charset"_s), QString());
    EXPECT_EQ(bulletin::EncodingConvertor(QByteArray("\xc3\xa9"), u"UTF-8"_s), u"é"_s);
}

} // namespace
