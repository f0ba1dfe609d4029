/*
 * Runs a callback after a widget's first paint through a watcher that the widget owns and that
 * filters the widget's events until that paint.
 */
#include "ui/first_draw.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {
namespace {

class FirstDrawWatch : public QObject {
public:
    FirstDrawWatch(QWidget* widget, std::function<void()> then)
        : QObject(widget)
        , m_then(std::move(then)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // With watched as the context, the queued call is dropped if the widget goes before it
            // runs.
            QTimer::singleShot(0, watched, std::move(m_then));
            deleteLater();
        }
        // Never consumes the event, so the paint itself still goes through.
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void afterFirstDraw(QWidget* widget, std::function<void()> then) {
    new FirstDrawWatch(widget, std::move(then));
}

} // namespace ui
