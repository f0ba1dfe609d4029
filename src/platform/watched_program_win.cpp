#include "platform/watched_program.h"

#include <QProcess>
#include <windows.h>

namespace programs {

// A console tool gets a console window of its own, shown in the given style,
// as a program started from the desktop would; its output goes there.
void prepareWindow(QProcess& process, WindowStyle style) {
    process.setCreateProcessArgumentsModifier([style](QProcess::CreateProcessArguments* args) {
        args->flags |= CREATE_NEW_CONSOLE;
        args->flags &= ~CREATE_NO_WINDOW;
        args->startupInfo->dwFlags &= ~STARTF_USESTDHANDLES;
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = static_cast<WORD>(style);
    });
}

} // namespace programs
