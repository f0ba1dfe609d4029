#include "platform/watched_program.h"

#include "platform/process_start.h"

#include <QProcess>

namespace programs {

// A console tool gets a console window of its own, shown in the given style,
// as a program started from the desktop would; its output goes there. What
// that takes of Windows lies in a Qt-free file.
void prepareWindow(QProcess& process, WindowStyle style) {
    process.setCreateProcessArgumentsModifier([style](QProcess::CreateProcessArguments* args) {
        procstart::giveOwnConsole(args->flags, *args->startupInfo, static_cast<int>(style));
    });
}

} // namespace programs
