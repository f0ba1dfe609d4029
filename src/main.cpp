// Builds the real services and the main window; nothing else starts here.

#include "app/main_window.h"
#include "build_config.h"
#include "bulletin/bulletin_source.h"
#include "bulletin/text_news_view.h"
#include "platform/desktop/startup_preload.h"
#include "platform/desktop/system_desktop_services.h"
#include "platform/places/program_places.h"
#include "ui/classic_font.h"
#include "ui/web_views.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Asked of the application before it is made, as Qt wants it.
    webviews::prepareApplication();
    // Read on a thread of its own while Qt connects to the display.
    startup::FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    fontConfig.wait();
    // The interface's font is the program's: its other windows and message
    // boxes, and what widgets lay out before they take the main window's
    // font, use it too, and no second font is loaded for them.
    QApplication::setFont(ui::classicFont(9));
    SystemDesktopServices services;
    const BulletinSource bulletin{QString::fromUtf8(QUILLMERE_BULLETIN_URL),
                                  QString::fromUtf8(QUILLMERE_PROBE_HOST)};
    const places::ProgramPlaces places = places::ProgramPlaces::forRunningProgram();
    services.setJournalFolder(places.writePath(QStringLiteral("journal")));
#ifdef QUILLMERE_WEB_ENGINE
    // The web views and their browser engine are loaded only when a web view
    // is first made.
    webviews::ModuleLoader webViews(places.moduleFolder());
#else
    bulletin::TextViews textViews;
    webviews::ModuleLoader webViews(textViews);
#endif
    MainWindow window(services, bulletin, webViews, places);
    services.setDialogOwner(&window);
    window.show();
    return app.exec();
}
