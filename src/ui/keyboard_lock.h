#pragma once

#include <QObject>

class QWidget;

// Makes a text box refuse typing: every key press that would type a
// character (Backspace and Enter included) is swallowed, while keys that type
// nothing (Delete, arrows, copy) and the context menu still work. The box is
// not read-only; only the program and the pickers fill it.
class KeyboardLock : public QObject {
    Q_OBJECT
public:
    // Installs the lock on box (a QLineEdit, QTextEdit, QPlainTextEdit or an
    // editable QComboBox); the lock is owned by the box.
    static void install(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
