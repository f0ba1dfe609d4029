#include "platform/watched_program.h"

namespace programs {

// A started program's window is the window manager's affair here.
void prepareWindow(QProcess&, WindowStyle) {}

} // namespace programs
