#pragma once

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

// The window system's part: empties the caption of the window's native
// window, which exists. One file for each system.
void emptyNativeCaption(QWidget* window);

} // namespace ui
