// Stands in for the game (win32/starbound.exe, win32/starbound_opengl.exe of
// the 2014 layout; linux/starbound and win64/starbound.exe of today's) and for
// the chat tool (Lanternchat.exe) in the demo: a small window that names the
// program it replaces, until the user closes it.

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

    QWidget window;
    window.setWindowTitle(name + u" - Quillmere 演示替身"_s);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(u"这是 Quillmere 演示用的替身程序，代替 %1。\n"
                                 "真正的游戏和工具不在演示里，这个窗口关闭即可。"_s.arg(name)));
    auto* close = new QPushButton(u"关闭"_s);
    layout->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    window.show();
    return app.exec();
}
