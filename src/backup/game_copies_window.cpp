/*
 * Shows the game's own rotating character copies and the universe files it set aside as .fail, and
 * restores the selected one. The constructor builds and wires the controls, then readCopies fills
 * both lists from disk and disables the restore button. Each list line stores indices into
 * m_copies as item data, so selectedChoice can turn the single selection back into the files to
 * restore and a confirming question. onRestoreClicked checks the game before and after that
 * question, hands the files to backup::restoreFiles, reports the outcome and refills the lists, so
 * the stored indices again match m_copies.
 */
#include "backup/game_copies_window.h"

#include "backup/backup_naming.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/processes.h"
#include "platform/files/paths.h"
#include "ui/controls.h"
#include "ui/labels.h"
#include "ui/twips.h"
#include "ui/wait_aside.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"游戏自带备份"_s;
const QString kExplanation =
    u"游戏每次选择角色时会自动保留该角色最近几次的存档（备份1最新）；"
    u"星球等宇宙文件读取出错时，游戏会把原文件改名为.fail留下，再新建一个。"_s;
const QString kCharactersCaption = u"角色存档（选择一个备份）："_s;
const QString kFailedCaption = u"读取出错后被游戏替换的宇宙文件："_s;
const QStringList kCharacterColumns = {u"角色 / 备份"_s, u"保存时间"_s, u"包含"_s};
const QStringList kFailedColumns = {u"原文件名"_s, u"出错时间"_s};
const QString kCopyCaption = u"备份%1"_s;
const QString kPlayerAndShip = u"角色和飞船"_s;
const QString kPlayerOnly = u"仅角色"_s;
const QString kShipOnly = u"仅飞船"_s;
const QString kNoLiveSave = u"（没有当前存档）"_s;
const QString kRestoreCaption = u"还原所选项"_s;
const QString kCloseCaption = u"关闭"_s;
const QString kRestoreDone = u"还原完成"_s;
const QString kRestoreFailed = u"还原失败"_s;

// Filled by selectedChoice in order: character name, copy number, that copy's time, the
// replaced-file lines, then the note about the keeping entry.
const QString kAskCopy =
    u"确定用“%1”的备份%2（%3）还原吗？\r\n\r\n将被替换的文件：\r\n%4\r\n\r\n%5"_s;
// Same layout without the copy number: original file name, failure time, replaced-file lines,
// note.
const QString kAskFailed =
    u"确定用“%1”出错时留下的文件（%2）还原吗？\r\n\r\n将被替换的文件：\r\n%3\r\n\r\n%4"_s;
const QString kMissingLive = u"%1（现在没有这个文件，将直接放回）"_s;
const QString kKeptNote = u"现有的文件会先保留在备份列表中的“%1”里，可以随时从那里还原回来。"_s;
const QString kNothingKept = u"现在没有这些文件，不需要保留。"_s;

const QString kKeepFailed =
    u"无法先保留现有的文件：%1（%2）。\r\n\r\n没有进行还原，现有文件保持原样。"_s;
const QString kCopyFailed =
    u"还原失败：游戏自带的备份未能复制：%1（%2）。\r\n\r\n现有文件保持原样。"_s;
const QString kCommitFailed = u"还原失败：%1（%2）。\r\n\r\n现有文件已放回原处。"_s;
const QString kNotPutBack =
    u"还原失败：%1（%2）。\r\n\r\n以下文件未能放回原处，请手动把它们移回：\r\n%3"_s;
const QString kKeptAside = u"还原完成，但被替换的文件未能移入备份列表：%1（%2）。\r\n\r\n"
                           u"它们暂时保留在：%3\r\n下次启动本程序时会再次尝试。"_s;

const QString kTimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;
// Part folder names of the keeping entry; restoreFiles files each replaced file under
// "part/filename", so a replaced "abc.player" is kept as "player/abc.player".
const QString kPlayerPart = u"player"_s;
const QString kUniversePart = u"universe"_s;

// Where the line's data sit: a character's index and the copy's number (0 on
// the character's own line), or a .fail file's index.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kCopyRole = Qt::UserRole + 1;

// Converts to local time before formatting, whatever time spec the stored QDateTime carries.
QString shownTime(const QDateTime& moment) {
    return moment.toLocalTime().toString(kTimeFormat);
}

// Neither flag gives an empty string, which happens on a character line with no live save.
QString contentText(bool player, bool ship) {
    if (player && ship)
        return kPlayerAndShip;
    return player ? kPlayerOnly : (ship ? kShipOnly : QString());
}

// A character whose name could not be read is listed by its uuid.
QString displayName(const game::CharacterCopies& character) {
    return character.name.value_or(character.uuid);
}

// Returns the first copy carrying that number, or nothing when this list has none, as for a number
// found only among the .shipworld copies.
std::optional<game::SaveFile> copyNumbered(const QList<game::SaveFile>& copies, int number) {
    for (const game::SaveFile& copy : copies)
        if (copy.copyNumber == number)
            return copy;
    return std::nullopt;
}

// The numbers of a character's copies, bak1 (the newest) first; a number
// with only a .shipworld copy counts too, for a ship the game deleted.
QList<int> copyNumbers(const game::CharacterCopies& character) {
    QList<int> numbers;
    for (const QList<game::SaveFile>* copies :
         {&character.playerCopies, &character.shipworldCopies})
        for (const game::SaveFile& copy : *copies)
            if (!numbers.contains(copy.copyNumber))
                numbers << copy.copyNumber;
    // Duplicates are skipped by the contains check and the sort puts bak1 first: player copies
    // {2,1} and ship copies {2,3} give {1,2,3}.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The live file a copy of the character's goes back to: the copy's name
// without ".bakN", in the same folder.
QString liveFileOf(const game::SaveFile& copy) {
    const QFileInfo info(copy.path);
    const QString name = info.fileName();
    // Drops only the last dot-suffix: "abc.player.bak2" becomes "abc.player" in the copy's own
    // folder, with native separators.
    return files::join(QDir::toNativeSeparators(info.path()), name.left(name.lastIndexOf(u'.')));
}

// One line per file that would be replaced, saying when there is none now.
QString replacedFilesText(const QList<backup::FileRestore>& files, bool& anyKept) {
    QStringList lines;
    // Reset here so the flag reflects only these files; it is set when any live file exists now,
    // and that decides which note the question ends with.
    anyKept = false;
    for (const backup::FileRestore& file : files) {
        const QString shown = QDir::toNativeSeparators(file.live);
        if (QFileInfo::exists(file.live)) {
            lines << shown;
            anyKept = true;
        } else {
            lines << kMissingLive.arg(shown);
        }
    }
    return lines.join(u"\r\n"_s);
}

QTreeWidget* addTree(QWidget* parent, const QString& name, const QStringList& columns,
                     twips::Rect place) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(int(columns.size()));
    tree->setHeaderLabels(columns);
    // Single selection means a list has at most one selected line, which selectedChoice relies on
    // when it reads first().
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setStretchLastSection(true);
    twips::place(tree, place);
    return tree;
}

} // namespace

GameCopiesWindow::GameCopiesWindow(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                                   const QString& journalFolder, const game::Installation& game,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_files(fileSystem)
    , m_journalFolder(journalFolder)
    , m_game(game) {
    setObjectName(u"Form4"_s);
    setWindowTitle(kTitle);
    setModal(true);
    // The layout is in twips and converted to pixels, so the fixed size follows the same units as
    // every placed control.
    setFixedSize(twips::toPixels(8100), twips::toPixels(7095));
    createControls();
    connectControls();
    readCopies();
}

void GameCopiesWindow::createControls() {
    QLabel* explanation = ui::addLabel(this, u"Label98"_s, kExplanation, {120, 120, 7860, 480});
    explanation->setWordWrap(true);

    ui::addLabel(this, u"Label99"_s, kCharactersCaption, {120, 720, 7860, 255});
    m_characterList = addTree(this, u"TreeView1"_s, kCharacterColumns, {120, 990, 7860, 3240});
    m_characterList->setColumnWidth(0, twips::toPixels(3300));
    m_characterList->setColumnWidth(1, twips::toPixels(2700));

    ui::addLabel(this, u"Label100"_s, kFailedCaption, {120, 4350, 7860, 255});
    m_failedList = addTree(this, u"ListView1"_s, kFailedColumns, {120, 4620, 7860, 1560});
    // The .fail list is flat, so no expand decorations are drawn.
    m_failedList->setRootIsDecorated(false);
    m_failedList->setColumnWidth(0, twips::toPixels(4500));

    m_restoreButton = ui::addButton(this, u"Command92"_s, kRestoreCaption, {120, 6420, 1815, 450});
    m_status = ui::addLabel(this, u"Label101"_s, QString(), {2115, 6510, 3600, 255});
    m_closeButton = ui::addButton(this, u"Command93"_s, kCloseCaption, {6525, 6420, 1455, 450});
}

void GameCopiesWindow::connectControls() {
    // Each handler passes its own list as the changed one and the other list as the one to clear.
    connect(m_characterList, &QTreeWidget::itemSelectionChanged, this,
            [this] { onSelectionChanged(m_characterList, m_failedList); });
    connect(m_failedList, &QTreeWidget::itemSelectionChanged, this,
            [this] { onSelectionChanged(m_failedList, m_characterList); });
    connect(m_restoreButton, &QPushButton::clicked, this, &GameCopiesWindow::onRestoreClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void GameCopiesWindow::readCopies() {
    m_copies = game::gameCopiesIn(m_game.playerFolder(), m_game.universeFolder());
    fillCharacters();
    fillFailedFiles();
    // Filling leaves nothing selected, so the button stays off until a copy or a .fail line is
    // chosen.
    m_restoreButton->setEnabled(false);
}

void GameCopiesWindow::fillCharacters() {
    m_characterList->clear();
    for (qsizetype i = 0; i < m_copies.characters.size(); ++i) {
        const game::CharacterCopies& character = m_copies.characters[i];
        // The time shown is the live .player file's, or the live .shipworld's when only that
        // exists; with neither the line says there is no live save.
        const std::optional<game::SaveFile> live =
            character.player ? character.player : character.shipworld;
        auto* line = new QTreeWidgetItem(
            m_characterList,
            {displayName(character), live ? shownTime(live->modified) : kNoLiveSave,
             contentText(character.player.has_value(), character.shipworld.has_value())});
        line->setData(0, kIndexRole, int(i));
        // Copy number 0 marks the character's own line, which selectedChoice refuses to restore.
        line->setData(0, kCopyRole, 0);
        for (const int number : copyNumbers(character)) {
            const auto player = copyNumbered(character.playerCopies, number);
            const auto ship = copyNumbered(character.shipworldCopies, number);
            auto* copyLine = new QTreeWidgetItem(
                line, {kCopyCaption.arg(number), shownTime((player ? player : ship)->modified),
                       contentText(player.has_value(), ship.has_value())});
            copyLine->setData(0, kIndexRole, int(i));
            copyLine->setData(0, kCopyRole, number);
        }
    }
    // Every copy line is shown without the user opening each character.
    m_characterList->expandAll();
}

void GameCopiesWindow::fillFailedFiles() {
    m_failedList->clear();
    for (qsizetype i = 0; i < m_copies.failedFiles.size(); ++i) {
        const game::FailedFile& failed = m_copies.failedFiles[i];
        auto* line =
            new QTreeWidgetItem(m_failedList, {failed.originalName, shownTime(failed.failedAt)});
        line->setData(0, kIndexRole, int(i));
        // The tooltip gives the full path of the .fail file, while the column shows only the name
        // it had before.
        line->setToolTip(0, QDir::toNativeSeparators(failed.path));
    }
}

// One restore at a time: a line chosen in one list clears the other's.
void GameCopiesWindow::onSelectionChanged(QTreeWidget* changed, QTreeWidget* other) {
    // Clearing the other list fires that list's handler, which finds its own selection empty and
    // so leaves this one alone.
    if (!changed->selectedItems().isEmpty())
        other->clearSelection();
    // Only whether a choice exists matters here, so an empty keeping-entry name is passed.
    m_restoreButton->setEnabled(selectedChoice(QString()).has_value());
}

std::optional<GameCopiesWindow::Choice>
GameCopiesWindow::selectedChoice(const QString& keepEntryName) const {
    const auto note = [&keepEntryName](bool anyKept) {
        return anyKept ? kKeptNote.arg(keepEntryName) : kNothingKept;
    };
    bool anyKept = false;
    if (const QList<QTreeWidgetItem*> lines = m_characterList->selectedItems(); !lines.isEmpty()) {
        // Single selection makes first() the only selected line.
        const int number = lines.first()->data(0, kCopyRole).toInt();
        if (number == 0)
            return std::nullopt; // the character's own line
        const game::CharacterCopies& character =
            m_copies.characters[lines.first()->data(0, kIndexRole).toInt()];
        Choice choice;
        std::optional<game::SaveFile> shownCopy;
        // The player copy is looked up before the shipworld one, so shownCopy is the player copy
        // when both exist; both files are given the player part and are kept under the same part
        // folder.
        for (const QList<game::SaveFile>* copies :
             {&character.playerCopies, &character.shipworldCopies}) {
            if (const auto copy = copyNumbered(*copies, number)) {
                choice.files.append({copy->path, liveFileOf(*copy), kPlayerPart});
                shownCopy = shownCopy ? shownCopy : copy;
            }
        }
        const QString replaced = replacedFilesText(choice.files, anyKept);
        // shownCopy is set because the line's number came from copyNumbers, and the stored indices
        // stay valid because readCopies refills both lists whenever m_copies changes.
        choice.question = kAskCopy.arg(displayName(character), QString::number(number),
                                       shownTime(shownCopy->modified), replaced, note(anyKept));
        return choice;
    }
    if (const QList<QTreeWidgetItem*> lines = m_failedList->selectedItems(); !lines.isEmpty()) {
        const game::FailedFile& failed =
            m_copies.failedFiles[lines.first()->data(0, kIndexRole).toInt()];
        // The file goes back under the name the game had given it, in the folder where the .fail
        // file lies.
        const QString live = files::join(QDir::toNativeSeparators(QFileInfo(failed.path).path()),
                                         failed.originalName);
        Choice choice;
        choice.files.append({failed.path, live, kUniversePart});
        const QString replaced = replacedFilesText(choice.files, anyKept);
        choice.question = kAskFailed.arg(failed.originalName, shownTime(failed.failedAt), replaced,
                                         note(anyKept));
        return choice;
    }
    return std::nullopt;
}

void GameCopiesWindow::onRestoreClicked() {
    m_status->clear();
    // The game reads and rewrites these files while it runs.
    if (game::savesInUse(m_game, m_processes)) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    // The name is taken from the clock once, so the question and the restore name the same keeping
    // entry.
    const QString keepName = backup::entryName(
        backup::kBeforeRestorePrefix, backup::BackupTimestamp(QDateTime::currentDateTime()));
    const std::optional<Choice> choice = selectedChoice(keepName);
    // No choice, or a No, leaves every file as it is.
    if (!choice || !m_dialogs.AskYesNo(choice->question))
        return;
    // The game may have been started while the question was open.
    if (game::savesInUse(m_game, m_processes)) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    // Journal steps run through ui::waitAsideForFiles, so the window keeps waiting while they work
    // on the files.
    const backup::SaveOperation result = backup::restoreFiles(
        m_files, m_processes, m_journalFolder, m_game, choice->files, keepName,
        [](const std::function<void()>& work) { ui::waitAsideForFiles(work); });
    // Messages about an earlier interrupted operation that the journal recovered are shown before
    // this restore's own result.
    for (const QString& told : result.recovered)
        m_dialogs.ShowMessage(told);
    report(result);
    // The lists are refilled even after a failure, because files may have moved and the stored
    // indices must match m_copies again.
    readCopies();
    if (result.done())
        emit savesRestored();
}

void GameCopiesWindow::report(const backup::SaveOperation& result) {
    m_status->setText(result.done() ? kRestoreDone : kRestoreFailed);
    // Reason and path come from whichever step failed; they are used by the failure messages and
    // by the kept-aside message below.
    const QString reason = files::reasonText(result.failure.error);
    const QString where = QDir::toNativeSeparators(result.failure.failedPath);
    switch (result.status) {
    case backup::SaveOperation::Status::Done:
    case backup::SaveOperation::Status::NothingToDo:
        break;
    case backup::SaveOperation::Status::KeepFailed:
        m_dialogs.ShowMessage(kKeepFailed.arg(reason, where));
        break;
    case backup::SaveOperation::Status::CopyFailed:
        m_dialogs.ShowMessage(kCopyFailed.arg(reason, where));
        break;
    case backup::SaveOperation::Status::CommitFailed:
        // With nothing left out, every live file went back; otherwise the message lists the paths
        // the user must move back by hand.
        m_dialogs.ShowMessage(
            result.notPutBack.isEmpty()
                ? kCommitFailed.arg(reason, where)
                : kNotPutBack.arg(reason, where, result.notPutBack.join(u"\r\n"_s)));
        break;
    case backup::SaveOperation::Status::GameRunning:
        m_dialogs.ShowMessage(game::kGameRunning);
        break;
    }
    // Here the restore is done but moving the set-aside files into the entry failed, so reason and
    // where describe that finishing step.
    if (result.done() && !result.keptAside.isEmpty())
        m_dialogs.ShowMessage(kKeptAside.arg(reason, where, result.keptAside));
}
