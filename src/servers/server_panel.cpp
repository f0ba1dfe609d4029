/*
 * Builds the multiplayer server panel from fixed data and wires its buttons. The constructor
 * creates every control first, each with an object name that connectControls then looks up with
 * findChild. The copy buttons put the listed server's address or group number on the clipboard and
 * confirm only when CopyToClipboard succeeds. The post button and the link label open fixed pages
 * through Processes::ViewIE, and the join button only shows a notice.
 */
#include "servers/server_panel.h"

#include "servers/listed_server.h"
#include "ui/controls.h"
#include "ui/keyboard_lock.h"
#include "ui/labels.h"
#include "ui/link_label.h"
#include "ui/twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kDescription = u"建筑模式：需要经过审核拿到自己独有的账号密码，具体看群规\r\n"
                             u"\r\n"
                             u"公开模式：公开模式时候可以直接打群公告上的密码\r\n"_s;

} // namespace

ServerPanel::ServerPanel(Dialogs& dialogs, Processes& processes, Clipboard& clipboard,
                         QWidget* parent)
    : ui::Panel(u"Frame8"_s, parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_clipboard(clipboard) {
    // Must run before connectControls: findChild would return null for controls not yet made, and
    // their clicks would be connected to nothing.
    createControls();
    connectControls();
}

void ServerPanel::createControls() {
    ui::addLabel(this, u"Label37"_s, u"服务器列表"_s, 240, 240);
    m_serverList = new QListWidget(this);
    m_serverList->setObjectName(u"List3"_s);
    twips::place(m_serverList, 240, 480, 3015, 5775);
    // The list holds just this one entry, which openPanel selects as row 0.
    m_serverList->addItem(servers::kListedServerAddress);

    ui::addLabel(this, u"Label18"_s, u"服务器信息"_s, 3600, 240);
    ui::addLabel(this, u"Label19"_s, u"服务器名称：-"_s, 3720, 600);
    ui::addLabel(this, u"Label21"_s, u"服务器IP："_s + servers::kListedServerAddress, 3720, 960);
    ui::addButton(this, u"Command15"_s, u"复制IP"_s, {8520, 900, 1215, 375});
    ui::addLabel(this, u"Label22"_s, u"是否需要用户名密码：需要"_s, 3720, 1320);
    ui::addLabel(this, u"Label23"_s, u"是否有MOD：无"_s, 3720, 1680);
    ui::addLabel(this, u"Label24"_s, u"交流QQ群："_s + servers::kListedServerGroup, 3720, 2040);
    ui::addButton(this, u"Command16"_s, u"复制群号"_s, {8520, 1980, 1215, 375});
    ui::addLabel(this, u"Label25"_s, u"服务器版本：服务器官方控制升级"_s, 3720, 2400);
    ui::addLabel(this, u"Label26"_s, u"服务器开放时间：全天"_s, 3720, 2760);

    ui::addLabel(this, u"Label28"_s, u"服务器介绍"_s, 3600, 3240);
    auto* description = new QPlainTextEdit(this);
    description->setObjectName(u"Text3"_s);
    twips::place(description, 3720, 3480, 6615, 1575);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description->setPlainText(kDescription);
    KeyboardLock::install(description);

    ui::addButton(this, u"Command13"_s, u"刷新列表"_s, {3720, 5280, 1455, 375});
    ui::addButton(this, u"Command14"_s, u"一键加群"_s, {5400, 5280, 1455, 375});
    ui::addButton(this, u"Command12"_s, u"我也要发布服务器信息"_s, {7080, 5280, 2655, 375});

    ui::addLabel(this, u"Label29"_s, u"列表最后更新时间：2014年3月20日"_s, 3720, 5940);
    auto* moreServers = new LinkLabel(u"更多国外服务器"_s, this);
    moreServers->setObjectName(u"Label47"_s);
    twips::move(moreServers, 8520, 5940);
    // twips::move only positions the label, so adjustSize gives it the size of its text.
    moreServers->adjustSize();
}

void ServerPanel::connectControls() {
    // "刷新列表" and the list have no action of their own.
    connect(findChild<QPushButton*>(u"Command15"_s), &QPushButton::clicked, this,
            &ServerPanel::copyAddress);
    connect(findChild<QPushButton*>(u"Command16"_s), &QPushButton::clicked, this,
            &ServerPanel::copyGroupNumber);
    connect(findChild<QPushButton*>(u"Command14"_s), &QPushButton::clicked, this,
            &ServerPanel::joinGroup);
    connect(findChild<QPushButton*>(u"Command12"_s), &QPushButton::clicked, this,
            &ServerPanel::openServerPost);
    // Found by the object name set in createControls; if either name changes, findChild returns
    // null and the link does nothing.
    connect(findChild<LinkLabel*>(u"Label47"_s), &LinkLabel::clicked, this,
            &ServerPanel::openServerListSite);
}

void ServerPanel::openPanel() {
    // Row 0 is the listed server added in createControls; raise then shows the panel above its
    // siblings.
    m_serverList->setCurrentRow(0);
    raise();
}

void ServerPanel::copyAddress() {
    // The clipboard may be taken by another program between the write and
    // the read-back; success is only claimed when the text arrived.
    if (m_clipboard.CopyToClipboard(servers::kListedServerAddress))
        m_dialogs.ShowMessage(u"复制IP成功"_s);
}

void ServerPanel::copyGroupNumber() {
    // A failed copy shows nothing, as in copyAddress.
    if (m_clipboard.CopyToClipboard(servers::kListedServerGroup))
        m_dialogs.ShowMessage(u"复制群号成功"_s);
}

void ServerPanel::joinGroup() {
    // No group is joined: the button only says that one-click joining is not supported for this
    // group.
    m_dialogs.ShowMessage(u"该群暂不支持一键加群！"_s);
}

void ServerPanel::openServerPost() {
    m_processes.ViewIE(servers::kServerPostUrl);
}

void ServerPanel::openServerListSite() {
    m_processes.ViewIE(servers::kServerListSiteUrl);
}
