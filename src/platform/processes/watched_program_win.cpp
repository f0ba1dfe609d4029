#include "platform/processes/watched_program.h"

#include "platform/processes/process_start.h"

#include <QProcess>

namespace processes {

// A console tool gets a console window of its own, shown in the given style,
// as a program started from the desktop would; its output goes there. What
// that takes of Windows lies in a Qt-free file.
void prepareWindow(QProcess& process, WindowStyle style) {
    process.setCreateProcessArgumentsModifier([style](QProcess::CreateProcessArguments* args) {
        processes::giveOwnConsole(args->flags, *args->startupInfo, static_cast<int>(style));
    });
}

} // namespace processes
