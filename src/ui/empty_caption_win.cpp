#include "ui/empty_caption.h"

#include <QWidget>
#include <windows.h>

namespace ui {

void emptyNativeCaption(QWidget* window) {
    // The window's own text is its caption in the title bar and the taskbar.
    SetWindowTextW(reinterpret_cast<HWND>(window->winId()), L"");
}

} // namespace ui
