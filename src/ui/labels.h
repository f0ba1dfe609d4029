#pragma once

#include "ui/twips.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A label that draws exactly the characters of its text: several labels show
// text read from the bulletin page, and a tag there must not become markup.
QLabel* plainLabel(const QString& text, QWidget* parent);

// A plain label named for lookups, at (left, top) in twips, sized to its
// text, in colour when one is given.
QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                 const QColor& colour = QColor());

// A label named for lookups, at a fixed place in twips, in colour when one
// is given. An empty name leaves it unnamed.
QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, twips::Rect place,
                 const QColor& colour = QColor());

void setTextColour(QLabel* label, const QColor& colour);

} // namespace ui
