// The real main window in a process linked as the program is (without Qt
// WebEngine), on the program folder given as the first argument, reading its
// bulletin page from a loopback server. It tells on its standard output,
// one "key value" line each, what of the browser engine the process holds at
// the moments that matter, then ends:
//   drawn      the news view's place was first drawn: engine loaded then?
//   started    the start-up reads are done (Timer3 has run, and a second
//              more has passed): engine loaded?
//   view       a web view stands in the news view's place?
//   note       the line saying why the news is drawn without the engine
//   textView   the news as the text view draws it, or "none"
// and, with the news skipped at start-up and the engine able to start, after a
// click on "Refresh" and the view it asks for (or 30 s):
//   refreshed  engine loaded?
//   refreshedView, news   a web view in its place, and the news text read.

#include "app/main_window.h"
#include "built_web_views.h"
#include "fake_desktop_services.h"
#include "fixture_page.h"
#include "loopback_http_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool engineLoaded() {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

void tell(const char* key, const QString& value) {
    std::printf("%s %s\n", key, qPrintable(value));
    std::fflush(stdout);
}

void tell(const char* key, bool value) {
    tell(key, value ? u"yes"_s : u"no"_s);
}

bool webViewInPlace(const MainWindow& window) {
    const QWidget* view = window.findChild<QWidget*>(u"WebBrowser1"_s);
    return view && view->inherits("QWebEngineView");
}

// Notes whether the engine was loaded when its widget was first drawn.
class FirstDrawing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            tell("drawn", engineLoaded());
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    webviews::prepareApplication();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString programFolder = QString::fromLocal8Bit(argv[1]);

    LoopbackHttpServer server;
    server.serve(u"/bulletin.html"_s,
                 fixture::asServedPage(u"<html><body>[Version]2.3.0.1[Version]"
                                       u"[new]<p>本周资讯</p>[new]</body></html>"_s));
    if (!server.listen())
        return 3;
    FakeDesktopServices services;
    const BulletinSource bulletin{server.url(u"/bulletin.html"_s), u"127.0.0.1"_s};
    webviews::ModuleLoader webViews(builtWebViewsFolder());
    MainWindow window(services, bulletin, webViews, places::ProgramPlaces::beside(programFolder));
    FirstDrawing drawing;
    window.findChild<QWidget*>(u"WebBrowser1"_s)->installEventFilter(&drawing);
    if (engineLoaded())
        return 4;
    window.show();

    const auto* versionTimer = window.findChild<QTimer*>(u"Timer3"_s);
    QElapsedTimer sinceStartUp;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (versionTimer->isActive())
            return;
        if (!sinceStartUp.isValid())
            sinceStartUp.start();
        if (sinceStartUp.elapsed() < 1000)
            return;
        watch.stop();
        tell("started", engineLoaded());
        tell("view", webViewInPlace(window));
        const auto* note = window.findChild<QLabel*>(u"EngineNote"_s);
        tell("note", note && note->isVisible() ? note->text() : QString());
        const auto* text = window.findChild<QTextBrowser*>(u"WebBrowser1"_s);
        tell("textView", text ? text->toPlainText() : u"none"_s);
        if (!engineLoaded() && !note) {
            window.findChild<QPushButton*>(u"Command28"_s)->click();
            // The engine loads aside; the view comes once it is in, and the
            // news once the page has arrived.
            const auto* newsText = window.findChild<QPlainTextEdit*>(u"Text4"_s);
            QElapsedTimer waiting;
            waiting.start();
            while ((!webViewInPlace(window) || newsText->toPlainText().isEmpty()) &&
                   waiting.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            tell("refreshed", engineLoaded());
            tell("refreshedView", webViewInPlace(window));
            tell("news", newsText->toPlainText());
        }
        QCoreApplication::exit(0);
    });
    watch.start(50);
    return app.exec();
}
