#pragma once

#include <cstdint>

class QWidget;

namespace ui {

// Keeps a top-level window without caption text in the window system. Qt
// never passes an empty title on: it puts the application's name in its
// place, so the title bar would read the program's name. The window system's
// own caption of the window is emptied each time the window gets a native
// window (a web view inside makes Qt create it anew) and each time it is
// shown. Where that caption cannot be reached (another window system), Qt's
// stays.
void keepCaptionEmpty(QWidget* window);

// The window system's part, one file for each system: empties the caption of
// a native window (an HWND on Windows, an X window on Linux). The Windows one
// needs no Qt.
void emptyNativeCaption(std::uintptr_t nativeWindow);

} // namespace ui
