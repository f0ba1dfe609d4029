// Qt Network comes in with the first page transfer, not with the program:
// this executable links what the program's logic links and nothing that
// brings Qt Network, and serves its pages from a plain socket.
#include "bulletin/page_fetch.h"
#include "bulletin/page_transfer_loading.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace bulletin::transfer;

namespace {

// Scans this process's memory map, so it tells whether Qt Network has been loaded into the process
// so far, whether by link or at run time.
bool qtNetworkIsLoaded() {
    QFile maps(u"/proc/self/maps"_s);
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("/libQt6Network.so");
}

// Answers every request on 127.0.0.1 with one page, until it goes.
class PlainSocketServer {
public:
    // Binds to port 0 on loopback so the kernel picks a free port, and getsockname reads it back;
    // on any failure the port stays 0, listening() is false and no thread starts.
    explicit PlainSocketServer(QByteArray body)
        : m_body(std::move(body)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PlainSocketServer() {
        ::shutdown(m_listener, SHUT_RDWR); // ends the waiting accept
        // Join before close so the serving thread never uses a closed descriptor.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    QString url() const { return u"http://127.0.0.1:%1/page.html"_s.arg(m_port); }
    bool listening() const { return m_port != 0; }

private:
    // One connection at a time: reads up to the end of the headers or until EOF or error, ignores
    // the request and writes one fixed 200 answer with Content-Length and Connection: close.
    void serve() {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            // accept fails once the destructor shuts the listener down, which ends the loop.
            if (connection < 0)
                return;
            QByteArray request;
            char buffer[4096];
            while (!request.contains("\r\n\r\n")) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, got);
            }
            const QByteArray response =
                "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                "\r\nConnection: close\r\n\r\n" + m_body;
            [[maybe_unused]] const ssize_t sent =
                ::write(connection, response.constData(), size_t(response.size()));
            ::close(connection);
        }
    }

    QByteArray m_body;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Calls a start function taken straight from a loaded module, with a 10 second timeout, and waits
// on a loop for its Outcome; finished keeps exec from waiting for a callback that already ran.
Outcome getWith(detail::StartGetFunction startGet, const QString& url) {
    QObject context;
    QEventLoop wait;
    Outcome outcome;
    bool finished = false;
    startGet(QUrl(url), std::chrono::seconds(10), &context, [&](Outcome done) {
        outcome = std::move(done);
        finished = true;
        wait.quit();
    });
    if (!finished)
        wait.exec();
    return outcome;
}

QStringList leftoverModuleFiles() {
    // Lists files in the system temporary folder matching the module files' name pattern; compared
    // before and after loading to catch leftovers.
    return QDir(QDir::tempPath()).entryList({u"quillmere_transfer_*"_s}, QDir::Files);
}

TEST(PageTransferModule, QtNetworkComesInWithTheFirstTransfer) {
    // Holds only if nothing earlier in this process made a transfer, since loading the library
    // cannot be undone.
    ASSERT_FALSE(qtNetworkIsLoaded()) << "Qt Network came in with the program's logic";
    PlainSocketServer server("[Version]2.3.0.2[Version]");
    ASSERT_TRUE(server.listening());

    // This GetResponse takes no context or continuation and gives the text as its result.
    EXPECT_EQ(bulletin::GetResponse(server.url(), u"GB2312"_s), u"[Version]2.3.0.2[Version]"_s);
    EXPECT_TRUE(qtNetworkIsLoaded());
}

// The second way only serves where the kernel refuses files in memory, so
// each is tried here on its own.
TEST(PageTransferModule, LoadsByEitherRouteAndLeavesNoFileBehind) {
    PlainSocketServer server("苔光灯 1.2"_ba);
    ASSERT_TRUE(server.listening());
    const QStringList before = leftoverModuleFiles();
    // Each load route is tried on its own and must give a working start function; problem explains
    // a load that failed.
    for (const detail::LoadRoute route :
         {detail::LoadRoute::MemoryFile, detail::LoadRoute::TemporaryFile}) {
        SCOPED_TRACE(int(route));
        const detail::LoadedModule loaded = detail::loadModule(route);
        ASSERT_NE(loaded.startGet, nullptr) << qPrintable(loaded.problem);
        const Outcome outcome = getWith(loaded.startGet, server.url());
        EXPECT_FALSE(outcome.failed);
        EXPECT_EQ(outcome.body, "苔光灯 1.2"_ba);
    }
    EXPECT_EQ(leftoverModuleFiles(), before);
}

TEST(PageTransferModule, TheProgramDoesNotLinkQtNetwork) {
    QProcess readelf;
    // The program path is given at build time; readelf lists the libraries it links.
    readelf.start(u"readelf"_s, {u"--dynamic"_s, QStringLiteral(QUILLMERE_PROGRAM_PATH)});
    ASSERT_TRUE(readelf.waitForFinished()) << "readelf did not run";
    const QByteArray dynamic = readelf.readAllStandardOutput();
    // Qt Core must appear, which shows the output was read, so that Qt Network's absence means
    // something.
    ASSERT_TRUE(dynamic.contains("libQt6Core.so")) << dynamic.constData();
    EXPECT_FALSE(dynamic.contains("libQt6Network.so")) << dynamic.constData();
}

} // namespace
