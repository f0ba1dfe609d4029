#include "platform/processes/watched_program.h"

namespace processes {

// A started program's window is the window manager's affair here.
void prepareWindow(QProcess&, WindowStyle) {}

} // namespace processes
