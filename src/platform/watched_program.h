#pragma once

#include "platform/processes.h"

class QProcess;

namespace programs {

// Starts program as a child process that is watched through the event loop,
// so that its end and exit code become known. Its output goes where this
// program's goes, so it never waits on a pipe nobody reads.
std::unique_ptr<WatchedProgram> startWatched(const QString& program, const QStringList& arguments,
                                             WindowStyle style, const QString& workingFolder);

// How the started program's window is shown (Windows; elsewhere nothing).
void prepareWindow(QProcess& process, WindowStyle style);

} // namespace programs
