#include "modmanager/mod_manager_panel.h"

#include "modmanager/mod_lists.h"
#include "platform/desktop_services.h"
#include "platform/paths.h"
#include "ui/controls.h"
#include "ui/labels.h"
#include "ui/twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kLoading = u"读取中..."_s;

QListWidget* addModList(QWidget* parent, const QString& name, int left, int top) {
    auto* list = ui::addList(parent, name, {left, top, 3375, 4380});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItem(kLoading);
    return list;
}

void selectFirst(QListWidget* list) {
    if (list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

} // namespace

ModManagerPanel::ModManagerPanel(DesktopServices& services, game::ReadGameFolder gameFolder,
                                 QWidget* parent)
    : ui::Panel(u"Frame7"_s, parent)
    , m_services(services)
    , m_gameFolder(std::move(gameFolder)) {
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

    ui::addLabel(this, u"Label41"_s, u"警告："_s, 4680, 4080);
    ui::addLabel(this, u"Label42"_s, u"删除不可还原"_s, 4680, 4320);
    ui::addLabel(this, u"Label43"_s, u"请谨慎操作！"_s, 4680, 4560);
    ui::addLabel(
        this, u"Label39"_s,
        u"注意：停用MOD前，请关闭游戏并确认你已经清理了该MOD的相关物品，否则造成的一切后果由你自己承担！"_s,
        1200, 5400, QColor(255, 0, 0));
    ui::addLabel(
        this, u"Label40"_s,
        u"建议：停用MOD前，请备份player和universe文件夹，以免在停用MOD后出现造成存档损坏等问题而怒删游戏！"_s,
        1200, 5760, QColor(0, 0, 255));
    ui::addLabel(
        this, u"Label68"_s,
        u"提示：目前MOD管理为测试版本，无MOD验证功能(即无法验证是否正确安装MOD)，后期版本将会添加此功能！"_s,
        1200, 6120, QColor(255, 0, 255));
}

void ModManagerPanel::connectControls() {
    connect(m_enabledList, &QListWidget::itemSelectionChanged, this,
            [this] { keepSingleSelection(m_enabledList, m_disabledList); });
    connect(m_disabledList, &QListWidget::itemSelectionChanged, this,
            [this] { keepSingleSelection(m_disabledList, m_enabledList); });
    connect(m_disableButton, &QPushButton::clicked, this, &ModManagerPanel::disableMod);
    connect(m_enableButton, &QPushButton::clicked, this, &ModManagerPanel::enableMod);
    connect(m_deleteButton, &QPushButton::clicked, this, &ModManagerPanel::deleteMod);
}

void ModManagerPanel::openPanel() {
    refreshModLists();
}

void ModManagerPanel::refreshModLists() {
    const auto gameFolder = game::chosenFolderOrAsk(m_gameFolder(), m_services);
    if (!gameFolder)
        return;
    const game::Installation game = game::Installation::read(*gameFolder);
    fillList(m_enabledList, game.modsFolder());
    fillList(m_disabledList, game.disabledModsFolder());
    selectFirst(m_disabledList);
    selectFirst(m_enabledList);
    raise();
}

void ModManagerPanel::fillList(QListWidget* list, const QString& folder) {
    list->clear();
    m_services.MakeFolder(folder);
    const fileops::FolderListing listing = m_services.ListFolder(folder);
    list->addItems(modlists::modEntries(listing.subfolders, listing.files));
}

// At most one entry of the two lists is selected.
void ModManagerPanel::keepSingleSelection(QListWidget* changed, QListWidget* other) {
    if (!changed->selectedItems().isEmpty())
        other->clearSelection();
}

void ModManagerPanel::disableMod() {
    const game::Installation game = game::Installation::read(m_gameFolder());
    moveEntry(game.modsFolder(), ui::selectedText(m_enabledList), game.disabledModsFolder());
    refreshModLists();
    selectFirst(m_enabledList);
}

void ModManagerPanel::enableMod() {
    const game::Installation game = game::Installation::read(m_gameFolder());
    moveEntry(game.disabledModsFolder(), ui::selectedText(m_disabledList), game.modsFolder());
    refreshModLists();
    selectFirst(m_disabledList);
}

void ModManagerPanel::deleteMod() {
    const game::Installation game = game::Installation::read(m_gameFolder());
    deleteEntry(game.modsFolder(), ui::selectedText(m_enabledList));
    deleteEntry(game.disabledModsFolder(), ui::selectedText(m_disabledList));
    refreshModLists();
}

// The kind of entry is not remembered, so both moves are tried: a folder goes
// with the first, a packed file with the second. Neither replaces an entry of
// the same name in the target, so a clash moves nothing and loses nothing.
void ModManagerPanel::moveEntry(const QString& fromFolder, const QString& name,
                                const QString& toFolder) {
    if (name.isEmpty())
        return;
    const QString source = paths::join(fromFolder, name);
    m_services.MoveFolder(source, paths::join(toFolder, QString()));
    m_services.RenamePath(source, paths::join(toFolder, name));
}

void ModManagerPanel::deleteEntry(const QString& folder, const QString& name) {
    if (name.isEmpty())
        return;
    const QString path = paths::join(folder, name);
    m_services.DeleteFolder(path);
    if (!modlists::looksLikePattern(name))
        m_services.RemoveFile(path);
}
