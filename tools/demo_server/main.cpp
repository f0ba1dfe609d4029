// Serves the demo bulletin page on 127.0.0.1, so the program can be tried
// without a public bulletin server. Every address of the server that the page
// links to is answered too (demo_site.h), among them a zip of a demo MOD.

#include "demo_site.h"
#include "fixture_page.h"
#include "loopback_http_server.h"
#include "platform/text/codepage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The same page shell as demo_site.cpp builds, declaring gb2312 and passed through
// fixture::asServedPage.
QByteArray pageOf(const QString& title, const QString& body) {
    return fixture::asServedPage(u"<html><head><meta charset=\"gb2312\"><title>"_s + title +
                                 u"</title></head><body>"_s + body + u"</body></html>"_s);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Quillmere demo bulletin server"_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on"_s, u"port"_s, u"18936"_s);
    const QCommandLineOption pageOption(u"page"_s, u"UTF-8 page to serve instead of the demo"_s,
                                        u"file"_s);
    const QCommandLineOption logOption(u"log-requests"_s,
                                       u"Print the path of each request, one a line"_s);
    parser.addOption(portOption);
    parser.addOption(pageOption);
    parser.addOption(logOption);
    parser.process(app);

    // By default the built-in bulletin page is served. --page replaces it with a UTF-8 file,
    // passed through the same asServedPage conversion.
    QByteArray page = fixture::bulletinPageBytes();
    if (parser.isSet(pageOption)) {
        QFile file(parser.value(pageOption));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(parser.value(pageOption)));
            return 1;
        }
        page = fixture::asServedPage(QString::fromUtf8(file.readAll()));
    }

    LoopbackHttpServer server;
    server.serve(u"/bulletin.html"_s, page);
    server.serve(u"/download.html"_s,
                 pageOf(u"Quillmere 下载"_s,
                        u"<h1>Quillmere 2.3.0.2</h1><p>这是演示服务器的下载页面。</p>"_s));
    // The served bytes are decoded with codepage::fromCp936 before the link scan, so the links are
    // matched in text rather than raw bytes.
    demosite::serveLinkedAddresses(server, codepage::fromCp936(page));
    if (parser.isSet(logOption))
        QObject::connect(&server, &LoopbackHttpServer::requestReceived, [](const QString& path) {
            std::printf("GET %s\n", qPrintable(path));
            std::fflush(stdout);
        });
    // Port text that does not parse gives 0 from toUShort, which is passed on to listen unchanged.
    if (!server.listen(quint16(parser.value(portOption).toUShort()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(portOption)));
        return 1;
    }
    // Printed only after listen succeeds and flushed, so a launching process can read the address
    // as soon as the server answers.
    std::printf("serving %s\n", qPrintable(server.url(u"/bulletin.html"_s)));
    std::fflush(stdout);
    return app.exec();
}
