// A third reference of the start-up and memory benchmarks: the bare window
// showing one line of Chinese in the interface's font. The bare window draws
// no text at all; this is the least any window with Chinese captions does
// before it is shown: the font configuration read, and a CJK font opened and
// measured.

#include "ui/classic_font.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(ui::classicFont(9));
    QWidget window;
    window.resize(880, 640);
    auto* line = new QLabel(
        QStringLiteral("你已勾选启动程序时不加载资讯，你可以使用刷新按钮来读取资讯"), &window);
    line->move(160, 24);
    line->adjustSize();
    window.show();
    return app.exec();
}
