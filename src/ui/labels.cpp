/*
 * Builds plain-text labels and places them in twips. A label is optionally named and coloured. One
 * form sizes it to its text at a point; the other gives it a fixed rectangle.
 */
#include "ui/labels.h"

#include "ui/twips.h"

#include <QLabel>

namespace ui {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text: left automatic, Qt would judge every new text
    // anew and render the ones that look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour) {
    // Changing a copy of the palette and setting it back keeps the label's other colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

namespace {

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text,
                   const QColor& colour) {
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(name);
    // An invalid colour, the default argument, keeps the palette's text colour.
    if (colour.isValid())
        setTextColour(label, colour);
    return label;
}

} // namespace

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                 const QColor& colour) {
    QLabel* label = namedLabel(parent, name, text, colour);
    twips::move(label, left, top);
    // Sized once the text and colour are set, so it fits this text at the label's font.
    label->adjustSize();
    return label;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, twips::Rect place,
                 const QColor& colour) {
    QLabel* label = namedLabel(parent, name, text, colour);
    twips::place(label, place);
    return label;
}

} // namespace ui
