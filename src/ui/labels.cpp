#include "ui/labels.h"

#include "ui/twips.h"

#include <QLabel>

namespace ui {

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                 const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (colour.isValid())
        setTextColour(label, colour);
    twips::move(label, left, top);
    label->adjustSize();
    return label;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, twips::Rect place,
                 const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (colour.isValid())
        setTextColour(label, colour);
    twips::place(label, place);
    return label;
}

} // namespace ui
