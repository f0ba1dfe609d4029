// The real main window on a program folder given as the first argument. Once
// shown, a handler starts waiting for a page that never comes, as the news
// load or the catalogue do, and the window is closed inside that wait. The
// handler writes the file named by the second argument if it ever goes on.

#include "app/main_window.h"
#include "built_web_views.h"
#include "fake_desktop_services.h"
#include "loopback_http_server.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString programFolder = QString::fromLocal8Bit(argv[1]);
    const QString handlerWentOn = QString::fromLocal8Bit(argv[2]);

    LoopbackHttpServer server;
    LoopbackHttpServer::Route stalled;
    stalled.stall = true;
    server.setRoute(u"/bulletin.html"_s, stalled);
    if (!server.listen())
        return 3;

    FakeDesktopServices services;
    const BulletinSource bulletin{server.url(u"/bulletin.html"_s), u"127.0.0.1"_s};
    webviews::ModuleLoader webViews(builtWebViewsFolder());
    MainWindow window(services, bulletin, webViews, places::ProgramPlaces::beside(programFolder));
    window.show();

    QTimer::singleShot(100, &window, [&] {
        QTimer::singleShot(300, &window, &QWidget::close);
        const QString page = bulletin.fetchPage();
        QFile file(handlerWentOn);
        if (file.open(QIODevice::WriteOnly))
            file.write(page.isEmpty() ? "empty page" : "page");
    });
    app.exec();
    // Reaching this point means the program did not end at once.
    return 4;
}
