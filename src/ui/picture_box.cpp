/*
 * Loads PNG resources with the format fixed, and shows them in a label that reports left double
 * clicks.
 */
#include "ui/picture_box.h"

#include <QImageReader>
#include <QMouseEvent>

QPixmap pngPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

PictureBox::PictureBox(const QPixmap& picture, QWidget* parent)
    : QLabel(parent) {
    setPixmap(picture);
    // Top-left alignment keeps the picture at the label's corner when the label is larger than it.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
