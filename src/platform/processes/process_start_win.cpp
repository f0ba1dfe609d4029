#include "platform/processes/process_start.h"

#include <windows.h>

namespace processes {

// Without STARTF_USESHOWWINDOW the new process ignores wShowWindow and uses
// its own default for the first window.
void setShowCommand(_STARTUPINFOW& startupInfo, int showCommand) {
    startupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    startupInfo.wShowWindow = static_cast<WORD>(showCommand);
}

void giveOwnConsole(unsigned long& creationFlags, _STARTUPINFOW& startupInfo, int showCommand) {
    creationFlags |= CREATE_NEW_CONSOLE;
    creationFlags &= ~static_cast<unsigned long>(CREATE_NO_WINDOW);
    startupInfo.dwFlags &= ~static_cast<DWORD>(STARTF_USESTDHANDLES);
    setShowCommand(startupInfo, showCommand);
}

} // namespace processes
