/*
 * Builds the Frame11 panel and carries out its three actions on the backup root of the chosen game
 * folder. A backup checks, in order, for a game folder, a running game, a refused name and an
 * existing chosen folder, then runs backup::makeEntry under a FolderCopyJob with progress summed
 * over the parts. A restore hands the selected entry to backup::restoreEntry with a fresh 还原前
 * entry name for the replaced saves, and turns each status into a message. A delete tries the
 * trash and falls back to a journalled delete only when the player agrees. After each action
 * openPanel rebuilds the list from disk.
 */
#include "backup/backup_panel.h"

#include "backup/backup_entries.h"
#include "backup/backup_naming.h"
#include "backup/folder_copy_job.h"
#include "backup/game_copies_window.h"
#include "backup/save_transactions.h"
#include "config/saved_settings.h"
#include "journal/journal.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/processes.h"
#include "platform/files/name_rules.h"
#include "platform/files/paths.h"
#include "ui/controls.h"
#include "ui/labels.h"
#include "ui/twips.h"
#include "ui/wait_aside.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kForbiddenName = u"自定义备份名中不能含有\\ / : * \"\" < > |"_s;
const QString kRefusedName = u"自定义备份名中不能含有?或控制字符（如换行、制表符）！"_s;
const QString kHiddenName = u"自定义备份名不能以.开头！"_s;
const QString kReservedWord = u"自定义备份名不能以“自动”“还原前”“安装前”开头！"_s;
const QString kWindowsReservedName =
    u"自定义备份名不能是CON、PRN、AUX、NUL、COM1、LPT1等系统保留的名称，也不能以.或空格结尾！"_s;
const QString kBackingUp = u"备份中.."_s;
const QString kBackupDone = u"备份完成"_s;
const QString kRestoring = u"还原中.."_s;
const QString kRestoreDone = u"还原完成"_s;
const QString kBackupFailed = u"备份失败"_s;
const QString kBackupFailedMessage =
    u"备份失败，存档未能完整复制！请检查磁盘空间和文件权限后再试。"_s;
const QString kNothingToBackUp = u"没有找到可备份的存档，未创建备份！"_s;
const QString kRestoreFailed = u"还原失败"_s;
const QString kNothingToRestore =
    u"所选备份中没有可还原的存档（player、universe或mods文件夹），没有做任何改动。"_s;
const QString kKeepFailed =
    u"无法先保留现有存档：%1（%2）。\r\n\r\n没有进行还原，现有存档保持原样。"_s;
const QString kRestoreCopyFailed =
    u"还原失败：备份中的存档未能完整复制：%1（%2）。\r\n\r\n现有存档保持原样。"_s;
const QString kRestoreCommitFailed = u"还原失败：%1（%2）。\r\n\r\n现有存档已放回原处。"_s;
const QString kRestoreNotPutBack =
    u"还原失败：%1（%2）。\r\n\r\n以下存档未能放回原处，请手动把它们移回：\r\n%3"_s;
const QString kRestoreKeptAside = u"还原完成，但被替换的存档未能移入备份列表：%1（%2）。\r\n\r\n"
                                  u"它们暂时保留在：%3\r\n下次启动本程序时会再次尝试。"_s;
const QString kDeleteIncomplete = u"备份「%1」未能完全删除：%2（%3）。剩下的文件仍在原处。"_s;
const QString kAskDeleteForGood = u"无法移到回收站，要永久删除吗？"_s;
const QString kGameCopiesCaption = u"游戏自带备份…"_s;
const QString kNoGameCopies = u"只有1.0以后版本的游戏才会自己保留存档的备份（.bak、.fail文件）。"
                              u"当前选择的是2014年测试版的游戏目录，没有游戏自带的备份可以还原。"_s;
const QString kAutoBackupCaption = u"启动游戏前自动备份存档"_s;
const QString kAutoBackupTip =
    u"每次从这里启动游戏前，把player和universe备份为“自动_日期时间”，"
    u"只保留最近的几份（option.ini中的AutoBackupKeep，默认5份）。未改动的文件不占额外空间。"_s;

// A box of the choice trees: only the parent boxes take clicks.
QCheckBox* addChoiceBox(QWidget* parent, const QString& name, const QString& caption,
                        twips::Rect place, bool checked, bool enabled) {
    QCheckBox* box = ui::addCheckBox(parent, name, caption, place);
    box->setChecked(checked);
    box->setEnabled(enabled);
    return box;
}

// A one-pixel line in twips, for the trees that hang the child boxes below
// their parent box.
void drawLine(QWidget* parent, int left, int top, int width, int height) {
    // The frame fills its background with the palette's Window colour, set to grey, so a frame
    // kPixel thick shows as a solid line.
    auto* line = new QFrame(parent);
    line->setAutoFillBackground(true);
    QPalette grey = line->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    line->setPalette(grey);
    twips::place(line, left, top, width, height);
}

// The child boxes of a parent box, one every 300 twips from firstTop at
// childLeft, ticked like the parent and greyed; the stem starts below the
// parent box.
QList<QCheckBox*> addChoiceTree(QWidget* parent, const QList<std::pair<QString, QString>>& children,
                                bool checked, int parentBottom, int childLeft, int firstTop) {
    // kStem is the x of the vertical stem and kPixel one pixel in twips at 96 pixels per inch. For
    // the player tree (childLeft 840, firstTop 690) the rows sit at 690, 990 and 1290 and their
    // branches at 840, 1140 and 1440, each 840 - 480 - 30 = 330 twips long, stopping short of the
    // box.
    constexpr int kStem = 480;
    constexpr int kRow = 300;
    constexpr int kPixel = 15;
    QList<QCheckBox*> boxes;
    int top = firstTop;
    for (const auto& [name, caption] : children) {
        boxes << addChoiceBox(parent, name, caption, {childLeft, top, 2700, kRow}, checked, false);
        drawLine(parent, kStem, top + kRow / 2, childLeft - kStem - 30, kPixel);
        top += kRow;
    }
    // After the loop top is one row past the last child, so lastMiddle is that child's branch:
    // 1590 - 300 + 150 = 1440 in the player tree, and the stem from 660 runs 1440 - 660 + 15 = 795
    // twips, covering the last branch's thickness.
    const int lastMiddle = top - kRow + kRow / 2;
    drawLine(parent, kStem, parentBottom, kPixel, lastMiddle - parentBottom + kPixel);
    return boxes;
}

} // namespace

BackupPanel::BackupPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                         const QString& journalFolder, SavedSettings& settings,
                         game::GameFolder& gameFolder, QWidget* parent)
    : ui::Panel(u"Frame11"_s, parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_files(fileSystem)
    , m_journalFolder(journalFolder)
    , m_settings(settings)
    , m_gameFolder(gameFolder) {
    createControls();
    // Set before connectControls, so the toggled signal has no connection yet and nothing is
    // written back at start-up; only "1", with blanks around it, ticks the box.
    m_autoBackupBox->setChecked(m_settings.read(config::kAutoBackup).trimmed() == u"1"_s);
    connectControls();
}

void BackupPanel::createControls() {
    createBackupSide();
    createRestoreSide();
}

void BackupPanel::createBackupSide() {
    QGroupBox* group = ui::addGroup(this, u"Frame19"_s, u"备份"_s, {120, 60, 4575, 6315});

    // parentBottom 660 is the foot of this box (360 + 300); the player tree starts ticked and the
    // universe tree does not, like their parents.
    m_playerBox = addChoiceBox(group, u"Check11"_s, u"Player"_s, {360, 360, 2400, 300}, true, true);
    m_playerParts = addChoiceTree(group,
                                  {{u"Check12"_s, u"player(角色)"_s},
                                   {u"Check13"_s, u"shipworld(飞船)"_s},
                                   {u"Check14"_s, u"metadata"_s}},
                                  true, 660, 840, 690);

    m_universeBox =
        addChoiceBox(group, u"Check15"_s, u"Universe"_s, {360, 1680, 2400, 300}, false, true);
    m_universeParts = addChoiceTree(group,
                                    {{u"Check16"_s, u"universe"_s},
                                     {u"Check17"_s, u"clientcontext"_s},
                                     {u"Check18"_s, u"world"_s},
                                     {u"Check19"_s, u"playerQuests"_s},
                                     {u"Check20"_s, u"playerCodex"_s},
                                     {u"Check21"_s, u"questPlanetSeeds"_s}},
                                    false, 1980, 840, 2010);

    m_modsBox =
        addChoiceBox(group, u"Check22"_s, u"Mods(不推荐)"_s, {360, 3900, 2400, 300}, false, true);
    // Beside the short caption of "Mods", on the same row.
    m_autoBackupBox = addChoiceBox(group, backup::kAutoBackupBox, kAutoBackupCaption,
                                   {1920, 3900, 2595, 300}, false, true);
    m_autoBackupBox->setToolTip(kAutoBackupTip);

    ui::addLabel(group, u"Label66"_s, u"自定义备份名(方便识别，可为空)："_s,
                 {360, 4440, 4095, 255});
    m_nameBox = ui::addLineEdit(group, u"Text9"_s, QString(), {360, 4740, 4095, 330});

    m_backupButton = ui::addButton(group, u"Command30"_s, u"开始备份"_s, {360, 5250, 1455, 450});
    m_backupStatus = ui::addLabel(group, u"Label59"_s, QString(), {1980, 5340, 2475, 255});
    ui::addLabel(group, u"Label67"_s, u"备份前请退出游戏，备份时请勿开游戏！"_s,
                 {360, 5850, 4095, 255}, Qt::red);
}

void BackupPanel::createRestoreSide() {
    QGroupBox* group = ui::addGroup(this, u"Frame20"_s, u"还原"_s, {4815, 60, 5640, 6315});

    // The list gives up a row at its foot to the game's own copies, so that no
    // control of the restore side moves or is covered.
    m_entryList = ui::addList(group, u"List6"_s, {240, 360, 5160, 3870});
    m_gameCopiesButton =
        ui::addButton(group, u"Command91"_s, kGameCopiesCaption, {3600, 4380, 1800, 450});

    m_restoreButton = ui::addButton(group, u"Command31"_s, u"还原选择档"_s, {240, 5010, 1455, 450});
    m_deleteButton = ui::addButton(group, u"Command32"_s, u"删除选择档"_s, {1815, 5010, 1455, 450});
    m_restoreStatus = ui::addLabel(group, u"Label94"_s, QString(), {3450, 5100, 1950, 255});

    QLabel* warning = ui::addLabel(group, u"Label46"_s,
                                   u"还原前请退出游戏，还原时请勿开游戏，还原会替换现有档！"_s,
                                   {240, 5640, 5160, 540}, Qt::red);
    warning->setWordWrap(true);
}

void BackupPanel::connectControls() {
    // clicked, not toggled, so only the player's own click spreads to the child boxes, which are
    // disabled and only mirror their parent.
    connect(m_playerBox, &QCheckBox::clicked, this,
            [this] { mirrorChoice(m_playerBox, m_playerParts); });
    connect(m_universeBox, &QCheckBox::clicked, this,
            [this] { mirrorChoice(m_universeBox, m_universeParts); });
    connect(m_backupButton, &QPushButton::clicked, this, &BackupPanel::onBackupClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupPanel::onRestoreClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &BackupPanel::onDeleteClicked);
    connect(m_gameCopiesButton, &QPushButton::clicked, this, &BackupPanel::onGameCopiesClicked);
    // toggled, unlike the parent boxes, so every change of this box is saved at once.
    connect(m_autoBackupBox, &QCheckBox::toggled, this, &BackupPanel::saveAutoBackupChoice);
}

// Written at once, and read at each launch: the launch needs no panel.
void BackupPanel::saveAutoBackupChoice() {
    // The keep count is written back as read, or as its default when blank, so from the first
    // toggle on the setting holds a count.
    m_settings.write(config::kAutoBackup, m_autoBackupBox->isChecked() ? u"1"_s : u"0"_s);
    m_settings.write(config::kAutoBackupKeep,
                     m_settings.read(config::kAutoBackupKeep).trimmed().isEmpty()
                         ? config::kAutoBackupKeep.defaultValue
                         : m_settings.read(config::kAutoBackupKeep));
}

// Also after every action of the panel: a restore can make storage, which
// changes what the folder is read as.
void BackupPanel::openPanel() {
    // Without a game folder the list and the panel stay as they were.
    if (!m_gameFolder.installationOrAsk(m_dialogs))
        return;
    m_gameFolder.reread();
    m_entryList->clear();
    const QString root = m_gameFolder.installation()->backupRoot();
    // Made first so that a game folder without backups yet lists as empty.
    m_files.MakeFolder(root);
    QStringList entries = m_files.ListSubfolders(root + QDir::separator());
    // Windows hides no name: an entry still being made or taken away is not one.
    entries.removeIf([](const QString& name) { return backup::isTransientName(name); });
    m_entryList->addItems(entries);
    // The first row is selected so restore and delete have an entry without a click.
    if (m_entryList->count() > 0)
        m_entryList->setCurrentRow(0);
    raise();
}

QString BackupPanel::refusedNameMessage(const QString& customName) const {
    // The first check that matches decides the message, so a name breaking several rules hears
    // only of the first.
    if (files::holdsForbiddenCharacter(customName))
        return kForbiddenName;
    // Windows makes no folder of such a name, and the backup would fail.
    if (files::holdsWindowsRefusedCharacter(customName))
        return kRefusedName;
    // The entry's name starts with the custom name; a hidden entry would never
    // be listed, so it could be neither restored nor deleted.
    if (files::isHiddenName(customName))
        return kHiddenName;
    // The program's own entries begin so; the list would mix them up.
    if (backup::startsWithReservedWord(customName))
        return kReservedWord;
    if (backup::isWindowsReservedName(customName))
        return kWindowsReservedName;
    return QString();
}

void BackupPanel::onBackupClicked() {
    const QString customName = m_nameBox->text();
    m_backupStatus->clear();
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    const game::Installation& game = *installation;
    // Checked before the name and the folders, so a running game is reported even for a refused
    // name.
    if (game::savesInUse(game, m_processes)) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    if (const QString refused = refusedNameMessage(customName); !refused.isEmpty()) {
        m_dialogs.ShowMessage(refused);
        return;
    }
    // Only looks for the chosen live folders; makeEntry may still answer NothingToDo, which
    // makeBackup turns into the same message.
    if (!anythingToBackUp(game)) {
        m_dialogs.ShowMessage(kNothingToBackUp);
        return;
    }
    // One reading serves both the entry's name and its manifest time, so the two agree.
    const QDateTime now = QDateTime::currentDateTime();
    const QString entryName = backup::entryName(customName, backup::BackupTimestamp(now));

    m_backupStatus->setText(kBackingUp);
    // The button stays off while makeBackup runs; the list is rebuilt whatever the outcome.
    m_backupButton->setEnabled(false);
    const QString failure = makeBackup(game, entryName, now);
    m_backupStatus->setText(failure.isEmpty() ? kBackupDone : kBackupFailed);
    m_backupButton->setEnabled(true);
    if (!failure.isEmpty())
        m_dialogs.ShowMessage(failure);
    openPanel();
}

QString BackupPanel::makeBackup(const game::Installation& game, const QString& entryName,
                                const QDateTime& time) {
    journal::Journal journal(m_journalFolder);
    // Only the three parent boxes decide the parts; the child boxes do not narrow them.
    const QList<backup::SavePart> parts = chosenParts(game);
    FolderCopyJob copying(m_files, this);
    backup::EntryOutcome outcome;
    // The copies, and the flush and renames of the commit after them, run
    // under the progress dialog.
    copying.run([&](const FileSystem::CopyProgress& progress) {
        // files and bytes are totals over all parts of this entry. CopyTree counts from zero on
        // each call, so each report is added to the totals saved before that call: after a first
        // part of 3 files and 100 bytes, a report of 1 file and 20 bytes shows as 4 and 120.
        qint64 files = 0;
        qint64 bytes = 0;
        const backup::CopyStep copy = [&](const QString& from, const QString& to,
                                          const QString&) -> files::Outcome {
            const qint64 filesBefore = files;
            const qint64 bytesBefore = bytes;
            // The link source handed to the copy step is ignored and CopyTree gets an empty string
            // in its place.
            return m_files.CopyTree(from, to, QString(), [&](qint64 f, qint64 b) {
                files = filesBefore + f;
                bytes = bytesBefore + b;
                progress(files, bytes);
            });
        };
        outcome = backup::makeEntry(journal, game, entryName, parts, game::BackupKind::Manual, time,
                                    copy);
    });
    // Failed leaves the switch for the general message; the outcome's failure details are not
    // shown.
    switch (outcome.status) {
    case backup::EntryOutcome::Status::Done:
        return QString();
    case backup::EntryOutcome::Status::NothingToDo:
        return kNothingToBackUp;
    case backup::EntryOutcome::Status::Failed:
        break;
    }
    return kBackupFailedMessage;
}

void BackupPanel::onRestoreClicked() {
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    const game::Installation& game = *installation;
    if (game::savesInUse(game, m_processes)) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    // Restore and delete stay disabled until restoreEntry returns.
    m_restoreStatus->setText(kRestoring);
    m_restoreButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    // The messages are shown inside restoreEntry; its result only sets the status text.
    const bool restored = restoreEntry(game, selectedEntry());
    m_restoreStatus->setText(restored ? kRestoreDone : kRestoreFailed);
    m_restoreButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    openPanel();
}

bool BackupPanel::restoreEntry(const game::Installation& game, const QString& entry) {
    // Without a selection there is nothing to restore; the Backup folder
    // itself must never be taken for an entry.
    if (entry.isEmpty())
        return true;
    // Unlike makeBackup, the link source is passed on to the job's copyTree.
    FolderCopyJob copying(m_files, this);
    const backup::CopyStep copy = [&copying](const QString& from, const QString& to,
                                             const QString& linkFrom) {
        return copying.copyTree(from, to, linkFrom);
    };
    // The replaced saves go into an entry named 还原前_ and the current timestamp, which lets the
    // restore be undone.
    const QString keepName = backup::entryName(
        backup::kBeforeRestorePrefix, backup::BackupTimestamp(QDateTime::currentDateTime()));
    // The last argument runs the work through ui::waitAsideForFiles.
    const backup::SaveOperation result = backup::restoreEntry(
        m_files, m_processes, m_journalFolder, game, entry, keepName, copy,
        [](const std::function<void()>& work) { ui::waitAsideForFiles(work); });
    // Each text in recovered is shown before the outcome's own message.
    for (const QString& told : result.recovered)
        m_dialogs.ShowMessage(told);
    // Taken from the failure even on Done, where only the kept-aside message uses it.
    const QString reason = files::reasonText(result.failure.error);
    switch (result.status) {
    case backup::SaveOperation::Status::Done:
        if (!result.keptAside.isEmpty())
            m_dialogs.ShowMessage(
                kRestoreKeptAside.arg(reason, result.failure.failedPath, result.keptAside));
        return true;
    case backup::SaveOperation::Status::NothingToDo:
        m_dialogs.ShowMessage(kNothingToRestore);
        return false;
    case backup::SaveOperation::Status::KeepFailed:
        m_dialogs.ShowMessage(kKeepFailed.arg(reason, result.failure.failedPath));
        return false;
    case backup::SaveOperation::Status::CopyFailed:
        m_dialogs.ShowMessage(kRestoreCopyFailed.arg(reason, result.failure.failedPath));
        return false;
    case backup::SaveOperation::Status::CommitFailed:
        // An empty notPutBack means every replaced save went back, and the shorter message says
        // so; otherwise the player gets the list of what to move back, one per line.
        m_dialogs.ShowMessage(result.notPutBack.isEmpty()
                                  ? kRestoreCommitFailed.arg(reason, result.failure.failedPath)
                                  : kRestoreNotPutBack.arg(reason, result.failure.failedPath,
                                                           result.notPutBack.join(u"\r\n"_s)));
        return false;
    case backup::SaveOperation::Status::GameRunning:
        m_dialogs.ShowMessage(game::kGameRunning);
        return false;
    }
    // Reached only for a status value outside the cases above.
    return false;
}

// Into the trash, where the player can bring the entry back; deleted for good
// only where the system keeps no trash for that place, and only when the
// player says so.
void BackupPanel::onDeleteClicked() {
    const QString entry = selectedEntry();
    // Without a selection the path would name the Backup folder itself.
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    // Without a selection nothing is deleted, but the list is still rebuilt.
    if (!entry.isEmpty()) {
        const game::Installation& game = *installation;
        const QString path = files::join(game.backupRoot(), entry);
        // Deleting for good is tried only when the trash refuses and the player answers yes; when
        // the trash takes the entry no question is asked.
        if (!m_files.MoveToTrash(path).ok && m_dialogs.AskYesNo(kAskDeleteForGood)) {
            // The journal makes the rename and the delete one operation, so what a crash leaves is
            // removed at the next start.
            journal::Journal journal(m_journalFolder);
            // An entry of gigabytes takes a while to delete.
            const files::Outcome deleted = ui::waitAsideForFiles(
                [&] { return backup::deleteEntryForGood(journal, game, entry); });
            // On a partial delete the message names the entry, the reason and the file that
            // stayed.
            if (!deleted.ok)
                m_dialogs.ShowMessage(kDeleteIncomplete.arg(entry, files::reasonText(deleted.error),
                                                            deleted.failedPath));
        }
    }
    openPanel();
}

// The 2014 layout's game keeps no copies of its own, and the message says so.
void BackupPanel::onGameCopiesClicked() {
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    const game::Installation& game = *installation;
    // Checked before the window is built, so no window opens for the 2014 layout.
    if (game.layout() == game::Layout::Beta2014) {
        m_dialogs.ShowMessage(kNoGameCopies);
        return;
    }
    auto* window =
        new GameCopiesWindow(m_dialogs, m_processes, m_files, m_journalFolder, game, this);
    // Parented to the panel and deleted when closed, so each click builds a fresh window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A restore adds the entry that keeps the replaced files.
    connect(window, &GameCopiesWindow::savesRestored, this, &BackupPanel::openPanel);
    window->open();
}

void BackupPanel::mirrorChoice(const QCheckBox* parentBox, const QList<QCheckBox*>& children) {
    // A partially checked parent counts as on, so its children are ticked.
    const bool on = parentBox->checkState() != Qt::Unchecked;
    for (QCheckBox* child : children)
        child->setChecked(on);
}

// The folders the three choices stand for, in the order of saveParts, as far
// as they are ticked (the grey state counts as ticked).
QList<backup::SavePart> BackupPanel::chosenParts(const game::Installation& game) const {
    // Box i stands for part i of saveParts, so both must keep the order player, universe, mods.
    const QCheckBox* choices[] = {m_playerBox, m_universeBox, m_modsBox};
    const QList<backup::SavePart> parts = backup::saveParts(game);
    QList<backup::SavePart> chosen;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (choices[i]->checkState() != Qt::Unchecked)
            chosen << parts[i];
    return chosen;
}

bool BackupPanel::anythingToBackUp(const game::Installation& game) const {
    const QList<backup::SavePart> chosen = chosenParts(game);
    return std::any_of(chosen.cbegin(), chosen.cend(), [](const backup::SavePart& part) {
        // A part counts only when its live folder exists as a directory.
        return QFileInfo(part.liveFolder).isDir();
    });
}

QString BackupPanel::selectedEntry() const {
    // Empty when no row is selected, which the callers treat as nothing to act on.
    return ui::selectedText(m_entryList);
}
