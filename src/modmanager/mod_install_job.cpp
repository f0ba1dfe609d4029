/*
 * Runs modinstall::stage for one install plan inside a ui::ProgressJob, with a cancelable progress
 * dialog only for archives above kDialogFromBytes. The job's cancel flag and byte reports are
 * passed through the modinstall::UnpackControl that stage reads.
 */
#include "modmanager/mod_install_job.h"

#include "ui/progress_job.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kUnpacking = u"正在安装「%1」，请稍候……\n已解压 %2 / %3 MB"_s;
const QString kCancel = u"取消"_s;

qint64 megabytes(qint64 bytes) {
    // Whole megabytes, rounded down: 5,767,168 bytes gives 5.
    return bytes / (1024 * 1024);
}

ui::ProgressJob::Look unpackLook(const modinstall::InstallPlan& plan) {
    ui::ProgressJob::Look look;
    look.objectName = u"installProgress"_s;
    look.minimumWidth = 360;
    // The file name and the total are captured once; between updates only the bytes done change.
    look.text = [name = QFileInfo(plan.archivePath).fileName(),
                 total = plan.unpackedBytes](qint64, qint64 done) {
        return kUnpacking.arg(name).arg(megabytes(done)).arg(megabytes(total));
    };
    look.totalBytes = plan.unpackedBytes;
    look.cancelText = kCancel;
    look.cancelName = u"cancelInstall"_s;
    return look;
}

} // namespace

ModInstallJob::ModInstallJob(QWidget* owner)
    : m_owner(owner) {}

modinstall::StageOutcome ModInstallJob::stage(const modinstall::InstallPlan& plan) {
    std::optional<ui::ProgressJob::Look> look;
    // The test is strictly greater and uses the packed size, while the dialog counts unpacked
    // bytes.
    if (plan.archiveBytes > kDialogFromBytes)
        look = unpackLook(plan);
    ui::ProgressJob job(m_owner, std::move(look));
    return job.run([&plan](ui::ProgressJob::Progress& progress) {
        modinstall::UnpackControl control;
        control.cancel = &progress.cancelFlag();
        control.progress = [&progress](qint64 done) { progress.report(0, done); };
        return modinstall::stage(plan, control);
    });
}
