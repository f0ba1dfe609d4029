#include "backup/folder_copy_job.h"

#include "platform/desktop/desktop_services.h"
#include "ui/wait_aside.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Quillmere"_s;
const QString kCopied = u"正在复制存档，请稍候……\n已复制 %1 个文件，共 %2 MB"_s;
constexpr int kRefreshMs = 100;

// A modal dialog the user cannot dismiss: neither Escape nor the close
// button may end the hold while a copy still runs.
class CopyProgressDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

FolderCopyJob::FolderCopyJob(DesktopServices& services, QWidget* owner)
    : m_services(services)
    , m_owner(owner) {}

FolderCopyJob::~FolderCopyJob() = default;

bool FolderCopyJob::copy(const QString& source, const QString& destination) {
    bool whole = false;
    run([&](const DesktopServices::CopyProgress& progress) {
        whole = m_services.CopyFolderWithProgress(source, destination, progress);
    });
    return whole;
}

files::Outcome FolderCopyJob::copyTree(const QString& source, const QString& destination,
                                       const QString& linkUnchangedFrom) {
    files::Outcome outcome;
    run([&](const DesktopServices::CopyProgress& progress) {
        outcome = m_services.CopyTree(source, destination, linkUnchangedFrom, progress);
    });
    return outcome;
}

void FolderCopyJob::run(const Copy& copy) {
    if (!m_dialog)
        openDialog();

    std::atomic<qint64> files = 0;
    std::atomic<qint64> bytes = 0;
    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &refresh,
                     [&] { showProgress(files.load(), bytes.load()); });
    refresh.start();
    // The modal progress dialog takes the input meanwhile.
    ui::waitAside(
        [&] {
            copy([&](qint64 copiedFiles, qint64 copiedBytes) {
                files = copiedFiles;
                bytes = copiedBytes;
            });
        },
        QEventLoop::AllEvents);
    m_filesBefore += files.load();
    m_bytesBefore += bytes.load();
    showProgress(0, 0);
}

void FolderCopyJob::openDialog() {
    m_dialog = std::make_unique<CopyProgressDialog>(m_owner, Qt::Dialog | Qt::CustomizeWindowHint |
                                                                 Qt::WindowTitleHint);
    m_dialog->setObjectName(u"copyProgress"_s);
    m_dialog->setWindowTitle(kTitle);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_progress = new QLabel(m_dialog.get());
    layout->addWidget(m_progress);
    auto* busy = new QProgressBar(m_dialog.get());
    busy->setRange(0, 0);
    layout->addWidget(busy);
    m_dialog->setMinimumWidth(320);
    showProgress(0, 0);
    m_dialog->show();
}

void FolderCopyJob::showProgress(qint64 files, qint64 bytes) {
    const qint64 megabytes = (m_bytesBefore + bytes) / (1024 * 1024);
    m_progress->setText(kCopied.arg(m_filesBefore + files).arg(megabytes));
}
