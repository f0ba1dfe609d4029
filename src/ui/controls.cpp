/*
 * Makers that create a Qt control owned by the given parent, set its object name and place it in
 * twips. All of them go through one shared helper, so each differs only in the control type and
 * the text passed to its constructor.
 */
#include "ui/controls.h"

#include "ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {

// Returns the control it was given, so each maker creates, names and places it in one expression.
template <typename Control> Control* placed(Control* control, const QString& name, twips::Rect at) {
    control->setObjectName(name);
    twips::place(control, at);
    return control;
}

} // namespace

QPushButton* addButton(QWidget* parent, const QString& name, const QString& text,
                       twips::Rect place) {
    return placed(new QPushButton(text, parent), name, place);
}

QCheckBox* addCheckBox(QWidget* parent, const QString& name, const QString& text,
                       twips::Rect place) {
    return placed(new QCheckBox(text, parent), name, place);
}

QRadioButton* addOption(QWidget* parent, const QString& name, const QString& text,
                        twips::Rect place) {
    return placed(new QRadioButton(text, parent), name, place);
}

QGroupBox* addGroup(QWidget* parent, const QString& name, const QString& caption,
                    twips::Rect place) {
    return placed(new QGroupBox(caption, parent), name, place);
}

QLineEdit* addLineEdit(QWidget* parent, const QString& name, const QString& text,
                       twips::Rect place) {
    return placed(new QLineEdit(text, parent), name, place);
}

QListWidget* addList(QWidget* parent, const QString& name, twips::Rect place) {
    return placed(new QListWidget(parent), name, place);
}

QString selectedText(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Only the first entry of selectedItems is used; when several are selected, the others are
    // ignored.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace ui
