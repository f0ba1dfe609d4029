#include "ui/keyboard_lock.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void KeyboardLock::install(QWidget* box) {
    auto* lock = new KeyboardLock(box);
    box->installEventFilter(lock);
    // The keys reach the inner editor of a combo box or the viewport of a
    // multi-line box, so those get the filter too.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(lock);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        area->viewport()->installEventFilter(lock);
    // A multi-line box would type Tab as a character; let it move the focus.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setTabChangesFocus(true);
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setTabChangesFocus(true);
}

bool KeyboardLock::eventFilter(QObject* watched, QEvent* event) {
    // Text composed in an input method (Chinese typing) arrives without key
    // presses; neither its draft nor its result may reach the box.
    if (event->type() == QEvent::InputMethod)
        return true;
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return key->key() != Qt::Key_Tab; // Tab still moves the focus
    default:
        break;
    }
    // Shortcuts such as Ctrl+C type nothing; a printable character is typing,
    // and so are paste and cut, which would insert or remove text like typing.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}
