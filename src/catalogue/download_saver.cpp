/*
 * Takes a download request from the browser engine, asks the user where to save it, then tracks
 * each accepted request until it finishes. save sets the target, wires progress and finish
 * signals, and accepts. reportProgress sums bytes over m_running and emits one status text with a
 * percentage, or allFinished when nothing is left. finish removes a request once, shows its
 * outcome and reports again. m_running is the state all three share.
 */
#include "catalogue/download_saver.h"

#include "platform/desktop_services.h"
#include "platform/paths.h"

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

// Reads the folder and name the request holds now; after save these are the user's chosen file.
QString savedPath(const QWebEngineDownloadRequest* request) {
    return paths::join(QDir::toNativeSeparators(request->downloadDirectory()),
                       request->downloadFileName());
}

} // namespace

DownloadSaver::DownloadSaver(DesktopServices& services, const QString& downloadFolder,
                             QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_downloadFolder(downloadFolder) {}

void DownloadSaver::save(QWebEngineDownloadRequest* request) {
    // Suggests the configured folder plus the engine's proposed name. Cancelling the dialog
    // cancels the download, so the request is never accepted or tracked.
    const std::optional<QString> target = m_services.PickSaveFile(
        kSaveTitle, paths::join(m_downloadFolder, request->downloadFileName()));
    if (!target) {
        request->cancel();
        return;
    }
    const QFileInfo file(*target);
    // The chosen path is split because the request takes folder and file name separately.
    request->setDownloadDirectory(file.absolutePath());
    request->setDownloadFileName(file.fileName());

    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadSaver::reportProgress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &DownloadSaver::reportProgress);
    // Queued: the message box waits for the user and must not run inside the
    // browser engine's own notification.
    connect(
        request, &QWebEngineDownloadRequest::isFinishedChanged, this,
        [this, request] { finish(request); }, Qt::QueuedConnection);
    // Connected and tracked before accept, so any signal raised by accepting already finds the
    // request in m_running.
    m_running << request;
    request->accept();
    reportProgress();
}

void DownloadSaver::finish(QWebEngineDownloadRequest* request) {
    // A queued call may arrive for a request already handled or not yet finished. The membership
    // check makes each request report only once.
    if (!m_running.contains(request) || !request->isFinished())
        return;
    m_running.removeAll(request);
    // A cancelled download falls to default and shows no message.
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        m_services.ShowMessage(kFinished.arg(savedPath(request)));
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        m_services.ShowMessage(kFailed.arg(savedPath(request)));
        break;
    default:
        break;
    }
    reportProgress();
}

void DownloadSaver::reportProgress() {
    // Entries that have become null are dropped before any of them is read.
    m_running.removeAll(nullptr);
    if (m_running.isEmpty()) {
        emit allFinished();
        return;
    }
    qint64 received = 0;
    qint64 total = 0;
    // One download with an unknown size makes the whole report indeterminate (-1). Example: 50 of
    // 200 bytes plus 150 of 200 gives 200*100/400 = 50.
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
