#pragma once

#include "platform/desktop/desktop_services.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QWidget;

// The folder copies of one backup or restore. A save folder can hold
// gigabytes, so each copy runs on a worker thread while the caller waits for
// it in a nested event loop: the handler still finishes every copy before its
// next step, the window keeps painting, and a modal dialog shows the files and
// bytes copied and holds the user off until the action is over.
class FolderCopyJob {
public:
    FolderCopyJob(DesktopServices& services, QWidget* owner);
    ~FolderCopyJob();
    FolderCopyJob(const FolderCopyJob&) = delete;
    FolderCopyJob& operator=(const FolderCopyJob&) = delete;

    // DesktopServices::CopyFolder, returning once the copy has ended.
    bool copy(const QString& source, const QString& destination);
    // DesktopServices::CopyTree, the same way.
    files::Outcome copyTree(const QString& source, const QString& destination,
                            const QString& linkUnchangedFrom = QString());

    using Copy = std::function<void(const DesktopServices::CopyProgress&)>;
    // Runs the copy on a worker thread and waits for it, showing the progress
    // it tells: the copies of a whole operation, and whatever else it does
    // off the window's thread, under the one hold.
    void run(const Copy& copy);

private:
    void openDialog();
    void showProgress(qint64 files, qint64 bytes);

    DesktopServices& m_services;
    QWidget* m_owner;
    // Made at the first copy, so an action that copies nothing shows nothing.
    std::unique_ptr<QDialog> m_dialog;
    QLabel* m_progress = nullptr;
    qint64 m_filesBefore = 0; // by the earlier copies of this action
    qint64 m_bytesBefore = 0;
};
