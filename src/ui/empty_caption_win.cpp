#include "ui/empty_caption.h"

#include <windows.h>

namespace ui {

void emptyNativeCaption(std::uintptr_t nativeWindow) {
    // The window's own text is its caption in the title bar and the taskbar.
    SetWindowTextW(reinterpret_cast<HWND>(nativeWindow), L"");
}

} // namespace ui
