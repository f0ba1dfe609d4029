#pragma once

#include <functional>

class QWidget;

namespace ui {

// Runs then once, after widget has first been drawn: queued, so what was
// drawn reaches the screen before then's work. Nothing runs if widget goes
// first.
void afterFirstDraw(QWidget* widget, std::function<void()> then);

} // namespace ui
