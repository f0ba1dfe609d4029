#pragma once

#include "platform/processes/watched_program.h"

#include <QString>
#include <QStringList>
#include <memory>

// Other programs: the ones this program starts, the system's process table,
// and the desktop's own programs that open a web address or a folder.
// Failures are silent unless a result says otherwise.
class Processes {
public:
    virtual ~Processes() = default;

    // Opens a web address in the default browser. Only http:// and https://
    // addresses are opened; anything else (addresses come from a remote page)
    // is dropped silently.
    void ViewIE(const QString& address);
    static bool isWebAddress(const QString& address);

    virtual void OpenFolderWindow(const QString& folder) = 0;

    // True when a process whose executable is named exactly exeName runs.
    virtual bool exitproc(const QString& exeName) = 0;
    // Starts program with its own argument list (never through a shell), in
    // workingFolder or, without one, the program's current folder, without
    // waiting.
    virtual ProgramStart RunProgram(const QString& program, const QStringList& arguments,
                                    WindowStyle style,
                                    const QString& workingFolder = QString()) = 0;
    // RunProgram for a caller that must learn how the program ended.
    virtual std::unique_ptr<WatchedProgram> RunWatchedProgram(const QString& program,
                                                              const QStringList& arguments,
                                                              WindowStyle style,
                                                              const QString& workingFolder) = 0;
    // Gives startedProcessId and every process named exeName a below-normal
    // priority. Failures are silent.
    virtual void LowerPriority(const QString& exeName, qint64 startedProcessId) = 0;

protected:
    virtual void openWebAddress(const QString& address) = 0;
};
