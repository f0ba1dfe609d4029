// The second reference of the start-up and memory benchmarks: the bare window
// with one Qt WebEngine view showing a line of HTML, as the news view does at
// start. What the program costs beyond this is its own.

#include <QApplication>
#include <QWebEngineView>
#include <QWidget>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(880, 640);
    auto* view = new QWebEngineView(&window);
    view->setGeometry(160, 24, 705, 433);
    view->setHtml(QStringLiteral("<p>news</p>"));
    window.show();
    return app.exec();
}
