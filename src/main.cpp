// Builds the real services and the main window; nothing else starts here.

#include "build_config.h"
#include "platform/system_desktop_services.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SystemDesktopServices services;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillmere"));
    services.setDialogOwner(&window);
    window.show();
    return app.exec();
}
