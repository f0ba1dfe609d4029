#include "modmanager/mod_manager_panel.h"

#include "backup/backup_naming.h"
#include "game/mod_metadata.h"
#include "game/mod_sources.h"
#include "journal/journal.h"
#include "modinstall/install_workflow.h"
#include "modinstall/mod_install.h"
#include "modmanager/mod_install_job.h"
#include "modmanager/mod_lists.h"
#include "modmanager/mod_moves.h"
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
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

const QString kLoading = u"读取中..."_s;
// Heads the entries of each MOD folder when sbinit.config names more than one.
const QString kFolderCaption = u"—— MOD文件夹：%1 ——"_s;
const QString kCannotDisable = u"「%1」无法停用："_s;
const QString kCannotEnable = u"「%1」无法启用："_s;
const QString kNameTaken = u"目标文件夹中已有同名的「%1」。两边都保持原样，请先处理其中一个。"_s;
const QString kMoveFailed = u"%1（%2）。MOD仍在原处，没有任何改动。"_s;
const QString kSourceLeftBehind = u"「%1」已完整移到%2，但原处的文件未能全部删除（%3：%4），"
                                  u"请关闭占用这些文件的程序后手动删除。"_s;
const QString kDeleteIncomplete = u"「%1」未能完全删除：%2（%3）。剩下的文件仍在原处。"_s;
const QString kDeleteRefused = u"「%1」无法删除：%2（%3）。MOD仍在原处，没有任何改动。"_s;
const QString kAskDeleteForGood = u"「%1」\n无法移到回收站，要永久删除吗？"_s;
const QString kNotPutBackHeading = u"以下文件没能恢复原样，请手动移回："_s;
const QString kDisableTitle = u"停用「%1」"_s;
const QString kEnableTitle = u"启用「%1」"_s;
const QString kDeleteTitle = u"删除「%1」"_s;
const QString kPickArchives = u"请选择要安装的MOD压缩包或.pak文件："_s;
const QString kArchiveFilter = u"MOD压缩包和.pak文件"_s;
// The notes below the lists, as each layout needs them: today's game keeps
// every save in storage, and the game bar checks the MODs before each launch.
const QString kBackupAdvice2014 =
    u"建议：停用MOD前，请备份player和universe文件夹，以免在停用MOD后出现造成存档损坏等问题而怒删游戏！"_s;
const QString kBackupAdviceToday =
    u"建议：停用MOD前，请备份storage文件夹，以免在停用MOD后出现造成存档损坏等问题而怒删游戏！"_s;
const QString kCheckNote2014 =
    u"提示：目前MOD管理为测试版本，无MOD验证功能(即无法验证是否正确安装MOD)，后期版本将会添加此功能！"_s;
const QString kCheckNoteToday =
    u"提示：每次启动游戏前会检查MOD（元数据、.pak文件、依赖和重名），发现问题会先询问是否仍然启动。"_s;

// What an entry holds beside its text: the MOD's full path, and whether it is
// a Workshop item (whose text is a title, not a name in the folder).
constexpr int kPathRole = Qt::UserRole;
constexpr int kWorkshopRole = Qt::UserRole + 1;
// The folder an entry lies in, which disable and delete move it from.
constexpr int kFolderRole = Qt::UserRole + 2;

bool isWorkshopItem(const QListWidgetItem* item) {
    return item && item->data(kWorkshopRole).toBool();
}

const QListWidgetItem* selectedItem(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

QListWidget* addModList(QWidget* parent, const QString& name, int left, int top) {
    auto* list = ui::addList(parent, name, {left, top, 3375, 4380});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItem(kLoading);
    return list;
}

// The first entry that can be selected: a folder's caption cannot.
void selectFirst(QListWidget* list) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->flags() & Qt::ItemIsSelectable) {
            list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return;
        }
}

// The folder of the selected entry; the fallback when the entry has none
// recorded (the 2014 layout, the disabled list).
QString folderOfSelected(const QListWidget* list, const QString& fallback) {
    const QListWidgetItem* item = selectedItem(list);
    const QString folder = item ? item->data(kFolderRole).toString() : QString();
    return folder.isEmpty() ? fallback : folder;
}

// The install's questions and messages as the panel's boxes, its waits with
// the window painting.
class InstallBoxes : public modinstall::InstallFrontEnd {
public:
    InstallBoxes(Dialogs& dialogs, QWidget* owner)
        : m_dialogs(dialogs)
        , m_owner(owner) {}
    bool ask(const QString& question) override { return m_dialogs.AskYesNo(question); }
    void tell(const QString& text, MessageStyle style) override {
        m_dialogs.ShowMessage(text, style);
    }
    void wait(const std::function<void()>& work) override { ui::waitAside(work); }
    void waitForFiles(const std::function<void()>& work) override { ui::waitAsideForFiles(work); }
    modinstall::StageOutcome unpack(const modinstall::InstallPlan& plan) override {
        return ModInstallJob(m_owner).stage(plan);
    }

private:
    Dialogs& m_dialogs;
    QWidget* m_owner;
};

// The backup entry that takes a replaced MOD where the system has no trash.
QString keepEntryNameNow() {
    return backup::entryName(backup::kBeforeInstallPrefix,
                             backup::BackupTimestamp(QDateTime::currentDateTime()));
}

} // namespace

ModManagerPanel::ModManagerPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                                 const QString& journalFolder, game::GameFolder& gameFolder,
                                 QWidget* parent)
    : ui::Panel(u"Frame7"_s, parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_files(fileSystem)
    , m_journalFolder(journalFolder)
    , m_gameFolder(gameFolder) {
    createControls();
    connectControls();
}

void ModManagerPanel::createControls() {
    ui::addLabel(this, u"Label20"_s, u"启用的MOD"_s, 2400, 480);
    m_enabledList = addModList(this, modmanager::kEnabledList, 1200, 720);
    ui::addLabel(this, u"Label38"_s, u"停用的MOD"_s, 7080, 480);
    m_disabledList = addModList(this, modmanager::kDisabledList, 5880, 720);

    m_disableButton =
        ui::addButton(this, modmanager::kDisableButton, u"停用>>"_s, {4800, 2040, 855, 375});
    m_enableButton =
        ui::addButton(this, modmanager::kEnableButton, u"<<启用"_s, {4800, 2640, 855, 375});
    m_deleteButton =
        ui::addButton(this, modmanager::kDeleteButton, u">删除<"_s, {4800, 3600, 855, 375});

    // Between the lists, above the buttons that move MODs between them.
    m_installButton =
        ui::addButton(this, modmanager::kInstallButton, u"安装MOD..."_s, {4620, 1440, 1215, 375});
    for (QListWidget* list : {m_enabledList, m_disabledList}) {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
    }

    ui::addLabel(this, u"Label41"_s, u"警告："_s, 4680, 4080);
    ui::addLabel(this, u"Label42"_s, u"删除不可还原"_s, 4680, 4320);
    ui::addLabel(this, u"Label43"_s, u"请谨慎操作！"_s, 4680, 4560);
    ui::addLabel(
        this, u"Label39"_s,
        u"注意：停用MOD前，请关闭游戏并确认你已经清理了该MOD的相关物品，否则造成的一切后果由你自己承担！"_s,
        1200, 5400, QColor(255, 0, 0));
    m_backupAdvice =
        ui::addLabel(this, u"Label40"_s, kBackupAdvice2014, 1200, 5760, QColor(0, 0, 255));
    m_checkNote = ui::addLabel(this, u"Label68"_s, kCheckNote2014, 1200, 6120, QColor(255, 0, 255));

    // The strip above the lists' captions is free: two lines of the selected
    // MOD's metadata fit there without covering any other control.
    m_details = ui::addLabel(this, modmanager::kDetailsLabel, QString(), {1200, 0, 8055, 480});
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_details->setWordWrap(false);
}

void ModManagerPanel::connectControls() {
    connect(m_enabledList, &QListWidget::itemSelectionChanged, this, [this] {
        keepSingleSelection(m_enabledList, m_disabledList);
        showDetails(m_enabledList);
    });
    connect(m_disabledList, &QListWidget::itemSelectionChanged, this, [this] {
        keepSingleSelection(m_disabledList, m_enabledList);
        showDetails(m_disabledList);
    });
    connect(m_disableButton, &QPushButton::clicked, this, &ModManagerPanel::disableMod);
    connect(m_enableButton, &QPushButton::clicked, this, &ModManagerPanel::enableMod);
    connect(m_deleteButton, &QPushButton::clicked, this, &ModManagerPanel::deleteMod);
    connect(m_installButton, &QPushButton::clicked, this, &ModManagerPanel::pickAndInstall);
}

void ModManagerPanel::openPanel() {
    // What the player changed outside the program shows on opening.
    m_gameFolder.reread();
    refreshModLists();
}

void ModManagerPanel::refreshModLists() {
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    const game::Installation& game = *installation;
    showNotesFor(game.layout());
    m_details->clear();
    m_details->setToolTip(QString());
    // Every MOD folder of sbinit.config, each under its own caption when there
    // are several; the first is the one MODs are enabled into.
    m_enabledList->clear();
    const QStringList modFolders = game.modFolders();
    for (const QString& folder : modFolders) {
        if (modFolders.size() > 1) {
            auto* caption = new QListWidgetItem(
                kFolderCaption.arg(QDir::toNativeSeparators(folder)), m_enabledList);
            caption->setFlags(Qt::ItemIsEnabled);
            caption->setForeground(QColor(96, 96, 96));
        }
        addEntries(m_enabledList, folder, game.layout());
    }
    if (game.layout() == game::Layout::Today)
        addWorkshopItems(game);
    fillList(m_disabledList, game.disabledModsFolder(), game.layout());
    selectFirst(m_disabledList);
    selectFirst(m_enabledList);
    raise();
}

void ModManagerPanel::showNotesFor(game::Layout layout) {
    const bool today = layout == game::Layout::Today;
    m_backupAdvice->setText(today ? kBackupAdviceToday : kBackupAdvice2014);
    m_backupAdvice->adjustSize();
    m_checkNote->setText(today ? kCheckNoteToday : kCheckNote2014);
    m_checkNote->adjustSize();
}

void ModManagerPanel::fillList(QListWidget* list, const QString& folder, game::Layout layout) {
    list->clear();
    addEntries(list, folder, layout);
}

void ModManagerPanel::addEntries(QListWidget* list, const QString& folder, game::Layout layout) {
    m_files.MakeFolder(folder);
    // The game loads a MOD whatever its Windows attributes: a hidden or system
    // MOD folder is listed, so that it can be seen, disabled and deleted.
    const files::FolderListing listing = m_files.ListFolder(folder, files::native::Sight::Game);
    for (const QString& name : modlists::modEntries(layout, listing.subfolders, listing.files)) {
        auto* item = new QListWidgetItem(name, list);
        item->setData(kFolderRole, folder);
        // The 2014 MODs carry no metadata the game reads, so they show none.
        if (layout == game::Layout::Today)
            item->setData(kPathRole, files::join(folder, name));
    }
}

// Each item folder is read as the game reads a MOD folder; an item normally
// holds one contents.pak. Only the titles are read here, from the index.
void ModManagerPanel::addWorkshopItems(const game::Installation& game) {
    const auto workshop = game::workshopContentFolder(game.root());
    if (!workshop)
        return;
    const QStringList itemIds =
        m_files.ListFolder(*workshop, files::native::Sight::Game).subfolders;
    QList<std::pair<QString, QString>> mods; // item number, path
    for (const QString& itemId : itemIds) {
        if (itemId == u"."_s || itemId == u".."_s)
            continue;
        const QString itemFolder = files::join(*workshop, itemId);
        const files::FolderListing listing =
            m_files.ListFolder(itemFolder, files::native::Sight::Game);
        for (const QString& name : game::todaysModEntries(listing.subfolders, listing.files))
            mods.append({itemId, files::join(itemFolder, name)});
    }
    // Read aside: hundreds of subscriptions, or one hostile archive, must not
    // freeze the window.
    const QList<game::ModMetadataRead> reads = ui::waitAside([&mods] {
        QList<game::ModMetadataRead> read;
        for (const auto& mod : mods)
            read << game::readModMetadata(mod.second);
        return read;
    });
    for (qsizetype i = 0; i < mods.size(); ++i) {
        auto* item = new QListWidgetItem(modlists::workshopEntryText(reads[i], mods[i].first),
                                         m_enabledList);
        item->setData(kPathRole, mods[i].second);
        item->setData(kWorkshopRole, true);
        item->setForeground(QColor(0, 0, 160));
        item->setToolTip(modmanager::kWorkshopReadOnly);
    }
}

// Reads the selected MOD's metadata afresh, so an edit shows on the next
// click; a MOD whose metadata cannot be read says so here and nowhere else.
void ModManagerPanel::showDetails(QListWidget* list) {
    const QListWidgetItem* item = selectedItem(list);
    if (!item)
        return; // the other list's selection, if any, shows its own
    const QString path = item->data(kPathRole).toString();
    if (path.isEmpty()) {
        m_details->clear();
        return;
    }
    const game::ModMetadataRead read =
        ui::waitAside([&path] { return game::readModMetadata(path); });
    const QStringList lines = modlists::detailLines(read, item->text(), isWorkshopItem(item));
    // A long line ends in "…" within the strip; the tooltip holds it whole.
    QStringList shown;
    for (const QString& line : lines)
        shown << m_details->fontMetrics().elidedText(line, Qt::ElideRight, m_details->width());
    m_details->setText(shown.join(u'\n'));
    m_details->setToolTip(lines.join(u'\n'));
}

// Steam keeps Workshop items in place; the buttons never move or delete one.
bool ModManagerPanel::refusedForWorkshop(const QListWidget* list) {
    if (!isWorkshopItem(selectedItem(list)))
        return false;
    m_dialogs.ShowMessage(modmanager::kWorkshopReadOnly);
    return true;
}

// At most one entry of the two lists is selected.
void ModManagerPanel::keepSingleSelection(QListWidget* changed, QListWidget* other) {
    if (!changed->selectedItems().isEmpty())
        other->clearSelection();
}

void ModManagerPanel::disableMod() {
    if (refusedForWorkshop(m_enabledList))
        return;
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation || refusedWhileGameRuns(*installation))
        return;
    const game::Installation& game = *installation;
    recoverUnfinished(game);
    moveEntry(game, folderOfSelected(m_enabledList, game.modsFolder()),
              ui::selectedText(m_enabledList), game.disabledModsFolder(), kCannotDisable,
              kDisableTitle);
    m_gameFolder.reread();
    refreshModLists();
    selectFirst(m_enabledList);
}

void ModManagerPanel::enableMod() {
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation || refusedWhileGameRuns(*installation))
        return;
    const game::Installation& game = *installation;
    recoverUnfinished(game);
    moveEntry(game, game.disabledModsFolder(), ui::selectedText(m_disabledList), game.modsFolder(),
              kCannotEnable, kEnableTitle);
    m_gameFolder.reread();
    refreshModLists();
    selectFirst(m_disabledList);
}

void ModManagerPanel::deleteMod() {
    if (refusedForWorkshop(m_enabledList))
        return;
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation || refusedWhileGameRuns(*installation))
        return;
    const game::Installation& game = *installation;
    recoverUnfinished(game);
    deleteEntry(game, folderOfSelected(m_enabledList, game.modsFolder()),
                ui::selectedText(m_enabledList));
    deleteEntry(game, game.disabledModsFolder(), ui::selectedText(m_disabledList));
    m_gameFolder.reread();
    refreshModLists();
}

// The running game holds its MODs open, and a MOD taken away under it can
// cost the player the items it added; the game's server loads them too.
bool ModManagerPanel::refusedWhileGameRuns(const game::Installation& game) {
    if (!game::savesInUse(game, m_processes))
        return false;
    m_dialogs.ShowMessage(game::kGameRunning);
    return true;
}

void ModManagerPanel::recoverUnfinished(const game::Installation& game) {
    journal::Journal journal(m_journalFolder);
    const QStringList told = ui::waitAsideForFiles([&] { return journal.recover(game.root()); });
    if (!told.isEmpty())
        m_dialogs.ShowMessage(told.join(u'\n'), MessageStyle::Warning);
}

// A folder, a packed file and a link move alike, and never replace an entry
// of the same name in the target: a clash moves nothing and loses nothing.
// Between volumes the copy runs aside, the window painting meanwhile; the
// game is asked about again right before the MOD folders change.
void ModManagerPanel::moveEntry(const game::Installation& game, const QString& fromFolder,
                                const QString& name, const QString& toFolder,
                                const QString& failureHeading, const QString& title) {
    if (name.isEmpty())
        return;
    m_files.MakeFolder(toFolder);
    journal::Journal journal(m_journalFolder);
    const auto gameRunning = [this, &game] { return game::savesInUse(game, m_processes); };
    const modmoves::Result moved = ui::waitAsideForFiles([&] {
        return modmoves::moveMod(journal, game.root(), title.arg(name),
                                 files::join(fromFolder, name), files::join(toFolder, name),
                                 gameRunning);
    });
    if (moved.refusedWhileGameRuns) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    if (moved.outcome.ok)
        return;
    if (moved.outcome.sourceLeftBehind) {
        m_dialogs.ShowMessage(kSourceLeftBehind.arg(
            name, toFolder, files::reasonText(moved.outcome.error), moved.outcome.failedPath));
        return;
    }
    QString why =
        moved.outcome.error == std::errc::file_exists
            ? kNameTaken.arg(name)
            : kMoveFailed.arg(files::reasonText(moved.outcome.error), moved.outcome.failedPath);
    if (!moved.notPutBack.isEmpty())
        why = files::reasonText(moved.outcome.error) + u'\n' + kNotPutBackHeading + u'\n' +
              moved.notPutBack.join(u'\n');
    m_dialogs.ShowMessage(failureHeading.arg(name) + why);
}

// Into the trash, where the player can bring the MOD back. Where the trash
// cannot take it, the player is asked before it is deleted for good; the
// answer no keeps it.
void ModManagerPanel::deleteEntry(const game::Installation& game, const QString& folder,
                                  const QString& name) {
    if (name.isEmpty())
        return;
    const QString path = files::join(folder, name);
    enum class Trash { Taken, Refused, GameRuns };
    const Trash trashed = ui::waitAsideForFiles([&] {
        if (game::savesInUse(game, m_processes))
            return Trash::GameRuns;
        return m_files.MoveToTrash(path).ok ? Trash::Taken : Trash::Refused;
    });
    if (trashed == Trash::GameRuns)
        m_dialogs.ShowMessage(game::kGameRunning);
    if (trashed != Trash::Refused || !m_dialogs.AskYesNo(kAskDeleteForGood.arg(name)))
        return;
    journal::Journal journal(m_journalFolder);
    const auto gameRunning = [this, &game] { return game::savesInUse(game, m_processes); };
    const modmoves::Result deleted = ui::waitAsideForFiles([&] {
        return modmoves::deleteForGood(journal, game.root(), kDeleteTitle.arg(name), path,
                                       gameRunning);
    });
    if (deleted.refusedWhileGameRuns) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    if (deleted.outcome.ok)
        return;
    const QString reason = files::reasonText(deleted.outcome.error);
    QString text = deleted.outcome.sourceLeftBehind
                       ? kDeleteIncomplete.arg(name, reason, deleted.outcome.failedPath)
                       : kDeleteRefused.arg(name, reason, deleted.outcome.failedPath);
    if (!deleted.notPutBack.isEmpty())
        text += u'\n' + kNotPutBackHeading + u'\n' + deleted.notPutBack.join(u'\n');
    m_dialogs.ShowMessage(text);
}

void ModManagerPanel::pickAndInstall() {
    const game::Layout layout = m_gameFolder.layoutOr(game::Layout::Today);
    const QStringList files = m_dialogs.PickFiles(
        {{kArchiveFilter, modinstall::installablePatterns(layout).join(u' ')}}, kPickArchives);
    if (!files.isEmpty())
        installFiles(files);
}

bool ModManagerPanel::offerDownload(const QString& savedPath) {
    const game::Layout layout = m_gameFolder.layoutOr(game::Layout::Today);
    if (!modinstall::isInstallableName(QFileInfo(savedPath).fileName(), layout))
        return false;
    if (m_dialogs.AskYesNo(modmanager::kInstallDownloadedQuestion + u'\n' +
                           QDir::toNativeSeparators(savedPath)))
        installFiles({savedPath});
    return true;
}

void ModManagerPanel::installFiles(const QStringList& files) {
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation || refusedWhileGameRuns(*installation))
        return;
    recoverUnfinished(*installation);
    InstallBoxes boxes(m_dialogs, this);
    modinstall::ArchiveInstall install(m_gameFolder, m_processes, m_journalFolder, boxes,
                                       &keepEntryNameNow);
    QStringList installed;
    for (const QString& file : files)
        installed << install.install(file);
    refreshModLists();
    selectEntries(installed);
}

// The new MODs, selected together in the enabled list, the first current.
void ModManagerPanel::selectEntries(const QStringList& names) {
    // The user still selects one entry at a time; only this selection is
    // made of several.
    m_enabledList->setSelectionMode(QAbstractItemView::MultiSelection);
    bool first = true;
    for (int row = 0; row < m_enabledList->count(); ++row) {
        QListWidgetItem* item = m_enabledList->item(row);
        if (item->data(kWorkshopRole).toBool() || !names.contains(item->text()))
            continue;
        if (first) {
            m_enabledList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            first = false;
        } else {
            item->setSelected(true);
        }
    }
    m_enabledList->setSelectionMode(QAbstractItemView::SingleSelection);
}

bool ModManagerPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool onList =
        watched == m_enabledList->viewport() || watched == m_disabledList->viewport();
    if (!onList)
        return ui::Panel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << QDir::toNativeSeparators(url.toLocalFile());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        // After the drop has ended: the install asks questions in boxes of
        // its own, which must not run inside the system's drag and drop.
        QMetaObject::invokeMethod(
            this, [this, files] { installFiles(files); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}
