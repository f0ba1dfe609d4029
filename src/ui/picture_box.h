#pragma once

#include <QLabel>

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
