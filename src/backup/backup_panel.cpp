#include "backup/backup_panel.h"

#include "backup/backup_naming.h"
#include "backup/folder_copy_job.h"
#include "platform/desktop_services.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "ui/controls.h"
#include "ui/labels.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kGameRunning = u"检测到游戏可能正在运行，请关闭后再试！"_s;
const QString kForbiddenName = u"自定义备份名中不能含有\\ / : * \"\" < > |"_s;
const QString kHiddenName = u"自定义备份名不能以.开头！"_s;
const QString kBackingUp = u"备份中.."_s;
const QString kBackupDone = u"备份完成"_s;
const QString kRestoring = u"还原中.."_s;
const QString kRestoreDone = u"还原完成"_s;
const QString kBackupFailed = u"备份失败"_s;
const QString kBackupFailedMessage =
    u"备份失败，存档未能完整复制！请检查磁盘空间和文件权限后再试。"_s;
const QString kRestoreFailed = u"还原失败"_s;
const QString kRestoreFailedMessage =
    u"还原失败，存档未能完整还原，部分文件可能仍是旧档！请检查磁盘空间和文件权限后再试。"_s;

const QString kPlayer = u"player"_s;
const QString kUniverse = u"universe"_s;
const QString kMods = u"mods"_s;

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
    const int lastMiddle = top - kRow + kRow / 2;
    drawLine(parent, kStem, parentBottom, kPixel, lastMiddle - parentBottom + kPixel);
    return boxes;
}

} // namespace

BackupPanel::BackupPanel(DesktopServices& services, game::ReadGameFolder gameFolder,
                         QWidget* parent)
    : ui::Panel(u"Frame11"_s, parent)
    , m_services(services)
    , m_gameFolder(std::move(gameFolder)) {
    createControls();
    connectControls();
}

void BackupPanel::createControls() {
    createBackupSide();
    createRestoreSide();
}

void BackupPanel::createBackupSide() {
    QGroupBox* group = ui::addGroup(this, u"Frame19"_s, u"备份"_s, {120, 60, 4575, 6315});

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

    m_entryList = ui::addList(group, u"List6"_s, {240, 360, 5160, 4500});

    m_restoreButton = ui::addButton(group, u"Command31"_s, u"还原选择档"_s, {240, 5010, 1455, 450});
    m_deleteButton = ui::addButton(group, u"Command32"_s, u"删除选择档"_s, {1815, 5010, 1455, 450});
    m_restoreStatus = ui::addLabel(group, u"Label94"_s, QString(), {3450, 5100, 1950, 255});

    QLabel* warning = ui::addLabel(group, u"Label46"_s,
                                   u"还原前请退出游戏，还原时请勿开游戏，还原会替换现有档！"_s,
                                   {240, 5640, 5160, 540}, Qt::red);
    warning->setWordWrap(true);
}

void BackupPanel::connectControls() {
    connect(m_playerBox, &QCheckBox::clicked, this,
            [this] { mirrorChoice(m_playerBox, m_playerParts); });
    connect(m_universeBox, &QCheckBox::clicked, this,
            [this] { mirrorChoice(m_universeBox, m_universeParts); });
    connect(m_backupButton, &QPushButton::clicked, this, &BackupPanel::onBackupClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupPanel::onRestoreClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &BackupPanel::onDeleteClicked);
}

void BackupPanel::openPanel() {
    const auto gameFolder = game::chosenFolderOrAsk(m_gameFolder(), m_services);
    if (!gameFolder)
        return;
    m_entryList->clear();
    const QString root = game::Installation::read(*gameFolder).backupRoot();
    m_services.MakeFolder(root);
    m_entryList->addItems(m_services.ListSubfolders(root + QDir::separator()));
    if (m_entryList->count() > 0)
        m_entryList->setCurrentRow(0);
    raise();
}

void BackupPanel::onBackupClicked() {
    const QString customName = m_nameBox->text();
    const bool forbidden = names::holdsForbiddenCharacter(customName);
    m_backupStatus->clear();
    const game::Installation game = game::Installation::read(m_gameFolder());
    if (gameIsRunning(game)) {
        m_services.ShowMessage(kGameRunning);
        return;
    }
    if (forbidden) {
        m_services.ShowMessage(kForbiddenName);
        return;
    }
    // The entry's name starts with the custom name; a hidden entry would never
    // be listed, so it could be neither restored nor deleted.
    if (names::isHiddenName(customName)) {
        m_services.ShowMessage(kHiddenName);
        return;
    }
    const QString timestamp = backup::BackupTimestamp(QDateTime::currentDateTime());
    const QString target = paths::join(game.backupRoot(), backup::entryName(customName, timestamp));

    m_backupStatus->setText(kBackingUp);
    m_backupButton->setEnabled(false);
    const bool whole = makeBackup(game, target);
    m_backupStatus->setText(whole ? kBackupDone : kBackupFailed);
    m_backupButton->setEnabled(true);
    if (!whole)
        m_services.ShowMessage(kBackupFailedMessage);
    openPanel();
}

bool BackupPanel::makeBackup(const game::Installation& game, const QString& target) {
    FolderCopyJob copying(m_services, this);
    const bool created = m_services.MakeFolder(target);
    if (!created && !QFileInfo(target).isDir())
        return false;
    const struct {
        const QCheckBox* choice;
        QString source;
        QString name;
    } choices[] = {{m_playerBox, game.playerFolder(), kPlayer},
                   {m_universeBox, game.universeFolder(), kUniverse},
                   {m_modsBox, game.modsFolder(), kMods}};
    for (const auto& [choice, source, name] : choices) {
        if (choice->checkState() == Qt::Unchecked)
            continue;
        // A save folder the game has not made yet is simply not copied.
        if (!copying.copy(source, paths::join(target, name)) && QFileInfo(source).isDir()) {
            // A half backup restored later would mix old and missing files.
            if (created)
                m_services.DeleteFolder(target);
            return false;
        }
    }
    return true;
}

void BackupPanel::onRestoreClicked() {
    const game::Installation game = game::Installation::read(m_gameFolder());
    if (gameIsRunning(game)) {
        m_services.ShowMessage(kGameRunning);
        return;
    }
    m_restoreStatus->setText(kRestoring);
    m_restoreButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    const bool whole = restoreEntry(game, selectedEntry());
    m_restoreStatus->setText(whole ? kRestoreDone : kRestoreFailed);
    m_restoreButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    if (!whole)
        m_services.ShowMessage(kRestoreFailedMessage);
    openPanel();
}

bool BackupPanel::restoreEntry(const game::Installation& game, const QString& entry) {
    // Without a selection there is nothing to restore; the Backup folder
    // itself must never be merged into the game folder.
    if (entry.isEmpty())
        return true;
    FolderCopyJob copying(m_services, this);
    const QString source = paths::join(game.backupRoot(), entry);
    if (game.layout() == game::Layout::Beta2014)
        return copying.copy(source, game.root());
    // Today the saves live in storage and the MODs wherever the boot file
    // says: each of the entry's three folders goes back to its own place.
    const std::pair<QString, QString> parts[] = {{kPlayer, game.playerFolder()},
                                                 {kUniverse, game.universeFolder()},
                                                 {kMods, game.modsFolder()}};
    for (const auto& [name, destination] : parts) {
        const QString part = paths::join(source, name);
        if (QFileInfo(part).isDir() && !copying.copy(part, destination))
            return false;
    }
    return true;
}

void BackupPanel::onDeleteClicked() {
    const QString entry = selectedEntry();
    // Without a selection the path would name the Backup folder itself.
    if (!entry.isEmpty())
        m_services.DeleteFolder(
            paths::join(game::Installation::read(m_gameFolder()).backupRoot(), entry));
    openPanel();
}

void BackupPanel::mirrorChoice(const QCheckBox* parentBox, const QList<QCheckBox*>& children) {
    const bool on = parentBox->checkState() != Qt::Unchecked;
    for (QCheckBox* child : children)
        child->setChecked(on);
}

bool BackupPanel::gameIsRunning(const game::Installation& game) {
    for (const QString& name : game.gameProcessNames())
        if (m_services.exitproc(name))
            return true;
    return false;
}

QString BackupPanel::selectedEntry() const {
    return ui::selectedText(m_entryList);
}
