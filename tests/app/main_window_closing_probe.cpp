// The real main window on a program folder given as the first argument, with
// a bulletin page that never comes: the start-up reads are under way, and
// once shown a handler starts a read of its own, as the news load or the
// catalogue do, whose continuation writes the file named by the second
// argument if it ever runs. The window is closed while they wait, and the
// program ends as it does: its event loop returns and main() returns 0.

#include "app/main_window.h"
#include "built_web_views.h"
#include "fake_desktop_services.h"
#include "loopback_http_server.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    webviews::prepareApplication();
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
        bulletin.fetchPage(&window, [handlerWentOn](const QString& page) {
            QFile file(handlerWentOn);
            if (file.open(QIODevice::WriteOnly))
                file.write(page.isEmpty() ? "empty page" : "page");
        });
        QTimer::singleShot(300, &window, &QWidget::close);
    });
    return app.exec();
}
