#pragma once

#include <QObject>

class DesktopServices;
class QTimer;

// Runs the game's unpacker and watches it: every 50 ms (timer "Timer4") it
// asks whether a process named asset_unpacker.exe runs. The test is by name
// alone, so any such process keeps the job busy until it ends.
class UnpackJob : public QObject {
    Q_OBJECT
public:
    explicit UnpackJob(DesktopServices& services, QObject* parent = nullptr);

    // Starts the tool at toolPath (none when empty) on the archive and the
    // output folder, then arms the monitor whether or not a tool ran.
    void start(const QString& toolPath, const QString& archive, const QString& outputFolder);
    bool isMonitoring() const;

signals:
    // A tick found the unpacker running.
    void toolRunning();
    // A tick found none; the monitor has stopped.
    void toolEnded();

private:
    void tick();

    DesktopServices& m_services;
    QTimer* m_timer;
};
