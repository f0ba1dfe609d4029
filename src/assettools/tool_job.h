#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class DesktopServices;
class QTimer;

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

// Runs one of the game's asset tools and watches it until it has ended.
class ToolJob : public QObject {
    Q_OBJECT
public:
    // openFolderWanted reads the open-folder option at the finishing tick
    // (only a kind that opens its output folder asks).
    ToolJob(DesktopServices& services, ToolJobKind kind,
            std::function<bool()> openFolderWanted = {}, QObject* parent = nullptr);

    // Starts the tool at toolPath (none when empty) with arguments, keeps
    // outputFolder as the folder to open at the end, then arms the monitor
    // whether or not a tool ran.
    void start(const QString& toolPath, const QStringList& arguments,
               const QString& outputFolder = QString());
    bool isMonitoring() const;
    QString outputPath() const { return m_outputPath; }

signals:
    // A tick found the tool running.
    void toolRunning();
    // A tick found none. The unpack job has stopped by then; the pack job
    // sends it on every tick of its finishing steps.
    void toolEnded();

private:
    void tick();
    void finishingTick();

    DesktopServices& m_services;
    const ToolJobKind m_kind;
    std::function<bool()> m_openFolderWanted;
    QTimer* m_timer;
    QString m_outputPath;
};

} // namespace assettools
