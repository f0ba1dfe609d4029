#include "modmanager/mod_install_job.h"

#include "ui/wait_aside.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Quillmere"_s;
const QString kUnpacking = u"正在安装「%1」，请稍候……\n已解压 %2 / %3 MB"_s;
const QString kCancel = u"取消"_s;
constexpr int kRefreshMs = 100;

// Escape and the close button cancel, as the button does; the dialog stays
// until the unpacking has stopped.
class UnpackDialog : public QDialog {
public:
    UnpackDialog(QWidget* owner, std::atomic_bool& cancel)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , m_cancel(cancel) {}
    void reject() override { m_cancel = true; }

protected:
    void closeEvent(QCloseEvent* event) override {
        m_cancel = true;
        event->ignore();
    }

private:
    std::atomic_bool& m_cancel;
};

qint64 megabytes(qint64 bytes) {
    return bytes / (1024 * 1024);
}

} // namespace

ModInstallJob::ModInstallJob(QWidget* owner)
    : m_owner(owner) {}

modinstall::StageOutcome ModInstallJob::stage(const modinstall::InstallPlan& plan) {
    std::atomic_bool cancel = false;
    std::atomic<qint64> bytes = 0;
    modinstall::UnpackControl control;
    control.cancel = &cancel;
    control.progress = [&bytes](qint64 done) { bytes = done; };

    std::unique_ptr<UnpackDialog> dialog;
    QProgressBar* bar = nullptr;
    QLabel* label = nullptr;
    const QString name = QFileInfo(plan.archivePath).fileName();
    if (plan.archiveBytes > kDialogFromBytes) {
        dialog = std::make_unique<UnpackDialog>(m_owner, cancel);
        dialog->setObjectName(u"installProgress"_s);
        dialog->setWindowTitle(kTitle);
        dialog->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(dialog.get());
        label = new QLabel(dialog.get());
        layout->addWidget(label);
        bar = new QProgressBar(dialog.get());
        // In KiB, so that the range stays within an int up to the 8 GiB limit.
        bar->setRange(0, int(std::max<qint64>(plan.unpackedBytes / 1024, 1)));
        layout->addWidget(bar);
        auto* cancelButton = new QPushButton(kCancel, dialog.get());
        cancelButton->setObjectName(u"cancelInstall"_s);
        QObject::connect(cancelButton, &QPushButton::clicked, dialog.get(),
                         [&cancel] { cancel = true; });
        layout->addWidget(cancelButton);
        dialog->setMinimumWidth(360);
        dialog->show();
    }
    const auto show = [&] {
        if (!dialog)
            return;
        const qint64 done = bytes.load();
        label->setText(
            kUnpacking.arg(name).arg(megabytes(done)).arg(megabytes(plan.unpackedBytes)));
        bar->setValue(int(std::min<qint64>(done / 1024, bar->maximum())));
    };
    show();

    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &refresh, show);
    refresh.start();
    // Without a dialog no input reaches the window meanwhile; with one, the
    // modal dialog takes it.
    return ui::waitAside([&] { return modinstall::stage(plan, control); },
                         dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}
