/*
 * Runs folder copies under a ui::ProgressJob whose dialog, built by copyLook, shows the running
 * file count and whole megabytes; both copyTree and run forward each progress report from the copy
 * to the job and return only after the job's work has ended.
 */
#include "backup/folder_copy_job.h"

using namespace Qt::StringLiterals;

namespace {

const QString kCopied = u"正在复制存档，请稍候……\n已复制 %1 个文件，共 %2 MB"_s;

ui::ProgressJob::Look copyLook() {
    ui::ProgressJob::Look look;
    look.objectName = u"copyProgress"_s;
    look.minimumWidth = 320;
    look.text = [](qint64 files, qint64 bytes) {
        // Whole megabytes by integer division: 5,000,000 bytes shows as 4 MB, and anything under 1
        // MB shows as 0.
        return kCopied.arg(files).arg(bytes / (1024 * 1024));
    };
    return look;
}

} // namespace

FolderCopyJob::FolderCopyJob(FileSystem& fileSystem, QWidget* owner)
    : m_files(fileSystem)
    , m_job(owner, copyLook()) {}

files::Outcome FolderCopyJob::copyTree(const QString& source, const QString& destination,
                                       const QString& linkUnchangedFrom) {
    // Capturing by reference is fine because m_job.run returns only after this lambda has
    // finished.
    return m_job.run([&](ui::ProgressJob::Progress& progress) {
        return m_files.CopyTree(
            source, destination, linkUnchangedFrom,
            [&progress](qint64 files, qint64 bytes) { progress.report(files, bytes); });
    });
}

void FolderCopyJob::run(const Copy& copy) {
    m_job.run([&](ui::ProgressJob::Progress& progress) {
        copy([&progress](qint64 files, qint64 bytes) { progress.report(files, bytes); });
    });
}
