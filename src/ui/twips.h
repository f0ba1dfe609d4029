#pragma once

#include <QWidget>

// Places and sizes are given in twips (1440 to the inch); the screen has 15
// twips to the pixel.
namespace twips {

constexpr int toPixels(int value) {
    return value / 15;
}
constexpr int fromPixels(int value) {
    return value * 15;
}

// A control's place: left, top, width and height in twips.
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

inline void place(QWidget* widget, Rect at) {
    widget->setGeometry(toPixels(at.left), toPixels(at.top), toPixels(at.width),
                        toPixels(at.height));
}

inline void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

inline void move(QWidget* widget, int left, int top) {
    widget->move(toPixels(left), toPixels(top));
}

// Every panel fills the main window's content area, where the window places it.
inline void sizeAsPanel(QWidget* panel) {
    panel->setFixedSize(toPixels(10575), toPixels(6495));
}

} // namespace twips
