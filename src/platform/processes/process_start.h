#pragma once

// The Windows part of starting a program with a window style, without Qt so
// that it builds and is tested on its own. QProcess hands its start-up
// description to SystemDesktopServices::RunProgram, which passes it here.

// The start-up description CreateProcessW receives (STARTUPINFOW), named as
// windows.h and Qt's own qprocess.h declare it.
struct _STARTUPINFOW;

namespace processes {

// Makes the new process show its first window with showCommand (1 normal and
// activated, 5 in its current size and place); the description's other
// flags stay as they were.
void setShowCommand(_STARTUPINFOW& startupInfo, int showCommand);

// For a console tool that is watched to its end: a console window of its own
// (never none), shown with showCommand, its output going there rather than to
// handles the starting program passes on.
void giveOwnConsole(unsigned long& creationFlags, _STARTUPINFOW& startupInfo, int showCommand);

} // namespace processes
