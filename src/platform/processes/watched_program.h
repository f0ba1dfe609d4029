#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

// How a started program's first window is shown.
enum class WindowStyle { Normal = 1, ShowCurrent = 5 };

// How a start by RunProgram went.
struct ProgramStart {
    bool started = false;
    qint64 processId = 0; // of the started program; 0 when the system did not tell it
    QString failure;      // when it did not start: the system's reason, in its words
};

// A program started by RunWatchedProgram, kept in view until it has ended.
// The program goes on running when its watcher goes.
class WatchedProgram {
public:
    enum class State {
        Running, // or starting
        Exited,  // on its own, with an exit code
        Failed,  // it could not be started, or it crashed
    };
    virtual ~WatchedProgram() = default;
    virtual State state() const = 0;
    // The code it exited with, once it has Exited.
    virtual int exitCode() const = 0;
};

namespace processes {

// Starts program as a child process that is watched through the event loop,
// so that its end and exit code become known. Its output goes where this
// program's goes, so it never waits on a pipe nobody reads.
std::unique_ptr<WatchedProgram> startWatched(const QString& program, const QStringList& arguments,
                                             WindowStyle style, const QString& workingFolder);

// How the started program's window is shown (Windows; elsewhere nothing).
void prepareWindow(QProcess& process, WindowStyle style);

} // namespace processes
