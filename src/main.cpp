// Builds the real services and the main window; nothing else starts here.

#include "app/main_window.h"
#include "build_config.h"
#include "bulletin/bulletin_source.h"
#include "bulletin/news_page.h"
#include "platform/paths.h"
#include "platform/system_desktop_services.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Qt WebEngine shares its OpenGL contexts with the widgets, and learns
    // the news view's address scheme, before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    NewsPage::registerDocumentScheme();
    QApplication app(argc, argv);
    SystemDesktopServices services;
    const BulletinSource bulletin{QString::fromUtf8(QUILLMERE_BULLETIN_URL),
                                  QString::fromUtf8(QUILLMERE_PROBE_HOST)};
    MainWindow window(services, bulletin, paths::programFolder());
    services.setDialogOwner(&window);
    window.show();
    return app.exec();
}
