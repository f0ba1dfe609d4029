#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DesktopServices;
class QTimer;

// Runs the game's packer and watches it: every 50 ms (timer "Timer5") it asks
// whether a process named asset_packer.exe runs. Once it has ended, the job
// opens its output folder if the open-folder option is ticked at that moment.
class PackJob : public QObject {
    Q_OBJECT
public:
    // openFolderWanted reads the open-folder option at the finishing tick.
    PackJob(DesktopServices& services, std::function<bool()> openFolderWanted,
            QObject* parent = nullptr);

    // Starts the tool at toolPath (none when empty) on the source folder and
    // the archive path, keeps outputFolder as the folder to open at the end,
    // then arms the monitor whether or not a tool ran.
    void start(const QString& toolPath, const QString& sourceFolder, const QString& archivePath,
               const QString& outputFolder);
    bool isMonitoring() const;
    // The folder to open; cut back a character per tick until it ends with a
    // separator.
    QString outputPath() const { return m_outputPath; }

signals:
    void toolRunning();
    // Every tick that finds no packer; the monitor may go on to cut the path.
    void toolEnded();

private:
    void tick();

    DesktopServices& m_services;
    std::function<bool()> m_openFolderWanted;
    QTimer* m_timer;
    QString m_outputPath;
};
