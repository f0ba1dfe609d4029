// Serves the demo bulletin page on 127.0.0.1, so the program can be tried
// without a public bulletin server.

#include "fixture_page.h"
#include "loopback_http_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillmere demo bulletin server"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on"),
                                        QStringLiteral("port"), QStringLiteral("18936"));
    const QCommandLineOption pageOption(QStringLiteral("page"),
                                        QStringLiteral("UTF-8 page to serve instead of the demo"),
                                        QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(pageOption);
    parser.process(app);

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
    server.serve(QStringLiteral("/bulletin.html"), page);
    const QByteArray download = fixture::asServedPage(QStringLiteral(
        "<html><head><meta charset=\"gb2312\"><title>Quillmere 下载</title></head>"
        "<body><h1>Quillmere 2.3.0.2</h1><p>这是演示服务器的下载页面。</p></body></html>"));
    server.serve(QStringLiteral("/download.html"), download);
    if (!server.listen(quint16(parser.value(portOption).toUShort()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("serving %s\n", qPrintable(server.url(QStringLiteral("/bulletin.html"))));
    std::fflush(stdout);
    return app.exec();
}
