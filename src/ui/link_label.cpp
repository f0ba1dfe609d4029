/*
 * A label styled as a blue underlined link, which emits clicked when the left button is released
 * inside it.
 */
#include "ui/link_label.h"

#include "ui/classic_font.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    QFont linkFont = ui::classicFont(9);
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Checked on release and against the label's own rectangle, so a press dragged off the label
    // clicks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
