/*
 * Each save request gets a target file, either the one remembered under its download id from an
 * earlier request or one the user picks in a save dialog that starts in the download folder; the
 * request is then pointed at that file, accepted and watched. Byte-count changes recompute the
 * combined progress of everything in m_running, while state changes arrive queued and settle a
 * request once it is neither requested nor in progress, dropping its id from m_targets and telling
 * the user the outcome.
 */
#include "webviews/download_saver.h"

#include "platform/desktop/dialogs.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>

using namespace Qt::StringLiterals;

namespace {

const QString kSaveTitle = u"另存为"_s;
const QString kFinished = u"下载完成：%1"_s;
const QString kFailed = u"下载失败：%1"_s;
const QString kRunningOne = u"正在下载 %1"_s;
const QString kRunningMany = u"正在下载 %1 个文件"_s;

QString savedPath(const QWebEngineDownloadRequest* request) {
    return files::join(QDir::toNativeSeparators(request->downloadDirectory()),
                       request->downloadFileName());
}

} // namespace

DownloadSaver::DownloadSaver(Dialogs& dialogs, const QString& downloadFolder,
                             std::function<bool(const QString&)> completed, QObject* parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_downloadFolder(downloadFolder)
    , m_completed(std::move(completed)) {}

void DownloadSaver::save(QWebEngineDownloadRequest* request) {
    const quint32 id = request->id();
    // A known id means the engine restarted a broken transfer, so the user is not asked a second
    // time; no value from the dialog means the user chose none.
    const std::optional<QString> target =
        m_targets.contains(id)
            ? m_targets.value(id)
            : m_dialogs.PickSaveFile(kSaveTitle,
                                     files::join(m_downloadFolder, request->downloadFileName()));
    if (!target) {
        request->cancel();
        return;
    }
    m_targets.insert(id, *target);
    // Drops dead pointers and the older request of the same id, so a restarted transfer is counted
    // only once.
    m_running.removeIf([id](const auto& running) { return !running || running->id() == id; });

    // The request takes folder and file name apart, so the chosen path is split into the two.
    const QFileInfo file(*target);
    request->setDownloadDirectory(file.absolutePath());
    request->setDownloadFileName(file.fileName());

    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadSaver::reportProgress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &DownloadSaver::reportProgress);
    // Queued: the message box waits for the user and must not run inside the
    // browser engine's own notification.
    connect(
        request, &QWebEngineDownloadRequest::stateChanged, this,
        [this, request] { settle(request); }, Qt::QueuedConnection);
    m_running << request;
    request->accept();
    reportProgress();
}

void DownloadSaver::settle(QWebEngineDownloadRequest* request) {
    const QWebEngineDownloadRequest::DownloadState state = request->state();
    // A request no longer in m_running, such as one replaced by a restart or one already settled
    // by an earlier queued call, is ignored.
    if (!m_running.contains(request) || state == QWebEngineDownloadRequest::DownloadRequested ||
        state == QWebEngineDownloadRequest::DownloadInProgress)
        return;
    m_running.removeAll(request);
    m_targets.remove(request->id());
    // An interrupted transfer has been retried already and nothing offers to
    // resume it, so its partial file goes. The engine cancels an accepted
    // download only when it cannot write the file: a failure as well.
    if (state == QWebEngineDownloadRequest::DownloadInterrupted)
        request->cancel();
    // Reported before the blocking message, so that when this was the last download, allFinished
    // fires at once.
    reportProgress();
    // The file stays where it was saved whatever the answer.
    if (state == QWebEngineDownloadRequest::DownloadCompleted && m_completed &&
        m_completed(savedPath(request)))
        return;
    const QString& text =
        state == QWebEngineDownloadRequest::DownloadCompleted ? kFinished : kFailed;
    m_dialogs.ShowMessage(text.arg(savedPath(request)));
}

void DownloadSaver::reportProgress() {
    m_running.removeAll(nullptr);
    if (m_running.isEmpty()) {
        emit allFinished();
        return;
    }
    // Example: 50 of 100 bytes and 30 of 300 give 80 of 400, so 20 percent; one unknown size (zero
    // or less) gives -1, which also keeps a zero total out of the division.
    qint64 received = 0;
    qint64 total = 0;
    bool sizesKnown = true;
    for (const auto& request : std::as_const(m_running)) {
        received += request->receivedBytes();
        total += request->totalBytes();
        sizesKnown = sizesKnown && request->totalBytes() > 0;
    }
    const QString text = m_running.size() == 1
                             ? kRunningOne.arg(m_running.first()->downloadFileName())
                             : kRunningMany.arg(m_running.size());
    emit progressChanged(text, sizesKnown ? int(received * 100 / total) : -1);
}
