/*
 * Makes the automatic backup before a launch and decides whether the launch goes on. beforeLaunch
 * reads the settings, names the entry from the current time and runs backup::automaticBackup
 * inside ui::waitAside, with a copy step that writes its running file and byte counts into two
 * atomics. A 100 ms timer copies those counts to the footer label until the wait ends. A failed
 * backup becomes a yes/no question, and every other outcome lets the game start.
 */
#include "backup/launch_backup.h"

#include "backup/backup_entries.h"
#include "backup/backup_naming.h"
#include "config/saved_settings.h"
#include "journal/journal.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "ui/wait_aside.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString kBackingUp = u"正在自动备份存档……已复制 %1 个文件，共 %2 MB"_s;
const QString kFailedAskStart =
    u"启动前自动备份存档失败：%1（%2）。\r\n\r\n存档没有改动，这次没有留下自动备份。是否仍然启动游戏？"_s;
const QString kNotPutBack = u"\r\n\r\n以下内容未能放回原处：\r\n%1"_s;
const QString kPruneFailed =
    u"自动备份已完成，但较早的自动备份未能完全删除：%1（%2）。下次自动备份时会再试。"_s;
constexpr int kRefreshMs = 100;

int keptCount(const QString& setting) {
    bool ok = false;
    const int count = setting.trimmed().toInt(&ok);
    // "5" or " 5 " gives 5; "0", "-2", an empty string or text falls back to the setting's default
    // value.
    return ok && count > 0 ? count : config::kAutoBackupKeep.defaultValue.toInt();
}

} // namespace

LaunchBackup::LaunchBackup(Dialogs& dialogs, FileSystem& fileSystem, const QString& journalFolder,
                           SavedSettings& settings, QLabel* footerStatus, QObject* parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_files(fileSystem)
    , m_journalFolder(journalFolder)
    , m_settings(settings)
    , m_footerStatus(footerStatus) {
    m_footerStatus->hide();
}

bool LaunchBackup::beforeLaunch(const game::Installation& game) {
    // Only an exact "1", after trimming, turns the backup on.
    if (m_settings.read(config::kAutoBackup).trimmed() != u"1"_s)
        return true;
    const int keep = keptCount(m_settings.read(config::kAutoBackupKeep));
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = backup::entryName(backup::kAutomaticPrefix, backup::BackupTimestamp(now));
    journal::Journal journal(m_journalFolder);

    // Atomics because the copy writes these while the timer reads them in the waiting loop.
    std::atomic<qint64> files = 0;
    std::atomic<qint64> bytes = 0;
    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    connect(&refresh, &QTimer::timeout, this, [&] { showProgress(files, bytes); });
    // Shows zero at once instead of leaving the label blank until the first tick.
    showProgress(0, 0);
    m_footerStatus->show();
    m_footerStatus->raise();
    refresh.start();
    // Clicks and keys wait: a restore or a second launch must not run under
    // the copy. The refresh ticks in the waiting loop.
    const backup::EntryOutcome result = ui::waitAside([&] {
        const backup::CopyStep copy = [&](const QString& from, const QString& to,
                                          const QString& linkFrom) {
            // Each CopyTree reports counts for its own tree only, so they are added to the totals
            // reached before it: 10 files from the first tree and 3 reported by the second show as
            // 13.
            const qint64 filesBefore = files;
            const qint64 bytesBefore = bytes;
            // The game may run already, started elsewhere, and write a save
            // while it is copied: such a file is copied only when still.
            return m_files.CopyTree(
                from, to, linkFrom,
                [&](qint64 f, qint64 b) {
                    files = filesBefore + f;
                    bytes = bytesBefore + b;
                },
                true);
        };
        return backup::automaticBackup(journal, game, entry, keep, now, copy);
    });
    refresh.stop();
    m_footerStatus->hide();

    // A prune failure is only told; the new backup exists, so the game still starts.
    if (result.status != backup::EntryOutcome::Status::Failed) {
        if (!result.pruneFailure.ok)
            m_dialogs.ShowMessage(kPruneFailed.arg(files::reasonText(result.pruneFailure.error),
                                                   result.pruneFailure.failedPath));
        return true;
    }
    QString question =
        kFailedAskStart.arg(files::reasonText(result.failure.error), result.failure.failedPath);
    if (!result.notPutBack.isEmpty())
        question += kNotPutBack.arg(result.notPutBack.join(u"\r\n"_s));
    // The return value is the user's answer: Yes starts the game without a backup.
    return m_dialogs.AskYesNo(question);
}

void LaunchBackup::showProgress(qint64 files, qint64 bytes) {
    m_footerStatus->setText(kBackingUp.arg(files).arg(bytes / (1024 * 1024)));
}
