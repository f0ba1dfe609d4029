#pragma once

#include <QLabel>

// A PNG picture of the program's own resources. Read by Qt's PNG reader
// directly: letting Qt guess the format asks every image format plugin
// first, which loads them all (and libjpeg) at start-up.
QPixmap pngPicture(const QString& path);

// A picture that reports double clicks (the logo and the About picture open
// web sites that way).
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(const QPixmap& picture, QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
