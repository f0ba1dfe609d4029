/*
 * Gives each panel its name, the content area's fixed size and an opaque background.
 */
#include "ui/panel.h"

#include "ui/twips.h"

namespace ui {

Panel::Panel(const QString& objectName, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    twips::sizeAsPanel(this);
    setAutoFillBackground(true);
}

} // namespace ui
