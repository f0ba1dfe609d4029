#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Processes;
class QTimer;
class WatchedProgram;

namespace assettools {

// What the unpack and the pack job do differently.
struct ToolJobKind {
    QString timerName;
    // The monitor asks every 50 ms whether a process of this name runs; the
    // test is by name alone, so any such process keeps the job busy.
    QString processName;
    // The unpack job stops at the first tick that finds no tool. The pack job
    // goes on to open its output folder, cutting the path back a character
    // per tick until it ends with a separator (see finishingStep).
    bool opensOutputFolder;
};

const ToolJobKind& unpackJobKind(); // Timer4, asset_unpacker.exe
const ToolJobKind& packJobKind();   // Timer5, asset_packer.exe

// One run of a tool.
struct ToolRun {
    QString program; // empty: no tool runs, and the first tick ends the job
    QStringList arguments;
    QString workingFolder; // empty: this program's current folder
    QString processName;   // the name the monitor asks for; empty: the kind's
};

// Runs one of the game's asset tools and watches it until it has ended.
class ToolJob : public QObject {
    Q_OBJECT
public:
    // openFolderWanted reads the open-folder option at the finishing tick
    // (only a kind that opens its output folder asks).
    ToolJob(Processes& processes, ToolJobKind kind, std::function<bool()> openFolderWanted = {},
            QObject* parent = nullptr);
    ~ToolJob() override;

    // Starts the tool of run, keeps outputFolder as the folder to open at the
    // end, then arms the monitor whether or not a tool ran.
    void start(const ToolRun& run, const QString& outputFolder = QString());
    bool isMonitoring() const;
    QString outputPath() const { return m_outputPath; }

signals:
    // A tick found the tool running.
    void toolRunning();
    // A tick found none. The unpack job has stopped by then; the pack job
    // sends it on every tick of its finishing steps.
    void toolEnded();
    // In place of toolEnded: the started tool exited with a code other than 0
    // (exited), or it could not be started or crashed. The job has stopped.
    void toolFailed(bool exited, int exitCode);

private:
    void tick();
    void finishingTick();

    Processes& m_processes;
    const ToolJobKind m_kind;
    std::function<bool()> m_openFolderWanted;
    QTimer* m_timer;
    QString m_outputPath;
    QString m_processName;
    // The tool this job started, until its end has been seen.
    std::unique_ptr<WatchedProgram> m_tool;
};

} // namespace assettools
