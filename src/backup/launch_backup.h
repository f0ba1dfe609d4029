#pragma once

#include "game/game_installation.h"

#include <QObject>

class Dialogs;
class FileSystem;
class QLabel;
class SavedSettings;

// The automatic backup of the saves before each launch, when AutoBackup is
// on: an entry "自动_<timestamp>" of the backup list, of which only the newest
// AutoBackupKeep stay. The copy runs on a worker thread while the launch waits
// for it; the window keeps painting and shows the progress in the footer, and
// holds clicks and keys until it is over.
class LaunchBackup : public QObject {
    Q_OBJECT
public:
    LaunchBackup(Dialogs& dialogs, FileSystem& fileSystem, const QString& journalFolder,
                 SavedSettings& settings, QLabel* footerStatus, QObject* parent = nullptr);

    // True when the game may start: the backup was made, was not asked for,
    // found no saves, or failed and the user chose to start anyway.
    bool beforeLaunch(const game::Installation& game);

private:
    void showProgress(qint64 files, qint64 bytes);

    Dialogs& m_dialogs;
    FileSystem& m_files;
    const QString m_journalFolder;
    SavedSettings& m_settings;
    QLabel* m_footerStatus;
};
