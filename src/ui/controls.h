#pragma once

#include "ui/twips.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

// The makers every panel builds its controls with: each control gets its
// object name (the name tests and the window find it by), its text and its
// place in twips.
namespace ui {

QPushButton* addButton(QWidget* parent, const QString& name, const QString& text,
                       twips::Rect place);
QCheckBox* addCheckBox(QWidget* parent, const QString& name, const QString& text,
                       twips::Rect place);
QRadioButton* addOption(QWidget* parent, const QString& name, const QString& text,
                        twips::Rect place);
QGroupBox* addGroup(QWidget* parent, const QString& name, const QString& caption,
                    twips::Rect place);
QLineEdit* addLineEdit(QWidget* parent, const QString& name, const QString& text,
                       twips::Rect place);
QListWidget* addList(QWidget* parent, const QString& name, twips::Rect place);

// The text of the list's selected entry; empty when none is selected.
QString selectedText(const QListWidget* list);

} // namespace ui
