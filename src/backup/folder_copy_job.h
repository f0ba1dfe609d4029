#pragma once

#include "platform/desktop/file_system.h"
#include "ui/progress_job.h"

#include <QString>
#include <functional>

class QWidget;

// The folder copies of one backup or restore. A save folder can hold
// gigabytes, so each copy runs as a ui::ProgressJob: the handler still
// finishes every copy before its next step, the window keeps painting, and a
// modal dialog shows the files and bytes copied and holds the user off until
// the action is over.
class FolderCopyJob {
public:
    FolderCopyJob(FileSystem& fileSystem, QWidget* owner);

    // FileSystem::CopyTree, returning once the copy has ended.
    files::Outcome copyTree(const QString& source, const QString& destination,
                            const QString& linkUnchangedFrom = QString());

    using Copy = std::function<void(const FileSystem::CopyProgress&)>;
    // Runs the copy under the dialog, showing the progress it tells: the
    // copies of a whole operation, and whatever else it does meanwhile, under
    // the one hold.
    void run(const Copy& copy);

private:
    FileSystem& m_files;
    ui::ProgressJob m_job;
};
