/*
 * Keeps a window's native caption empty through an event filter that calls emptyNativeCaption on
 * each native-id change and each show.
 */
#include "ui/empty_caption.h"

#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

class CaptionEmptier : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if ((event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) &&
            window->testAttribute(Qt::WA_WState_Created) && window->internalWinId())
            emptyNativeCaption(window->internalWinId());
        // Returning false lets the window handle the event as usual.
        return false;
    }
};

} // namespace

void keepCaptionEmpty(QWidget* window) {
    window->installEventFilter(new CaptionEmptier(window));
}

} // namespace ui
