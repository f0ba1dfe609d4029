// The reference of the start-up and memory benchmarks: the least a Qt Widgets
// program does to show a window.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(880, 640);
    window.show();
    return app.exec();
}
