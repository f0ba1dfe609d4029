/*
 * Tests ServerPanel with QtTest. One FakeDesktopServices serves all three service roles the panel
 * takes. init and cleanup give every test a fresh window, panel and fake. Controls are looked up
 * by object name and clicked through QTest. The fake's recorded clipboard, messages, opened
 * addresses and call list then show what each button did.
 */
#include "fake_desktop_services.h"
#include "servers/listed_server.h"
#include "servers/server_panel.h"
#include "ui/link_label.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class ServerPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openingSelectsTheServerAndBringsThePanelToTheFront();
    void copiesPutExactlyTheAddressAndTheGroupOnTheClipboard();
    void copyThatDoesNotReadBackShowsNothing();
    void buttonsAndLinks();
    void descriptionRefusesTyping();

private:
    // qFatal ends the whole run when a name is not found, so a renamed control fails loudly
    // instead of leading to a null pointer.
    template <typename T> T* control(const QString& name) const {
        T* found = m_panel->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    void click(const QString& button) const {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }

    std::unique_ptr<FakeDesktopServices> m_services;
    std::unique_ptr<QWidget> m_window;
    ServerPanel* m_panel = nullptr;
};

// The frame is made after the panel and covers the same geometry, so it starts in front. openPanel
// must then raise the panel, which moves it to the end of the window's children.
void ServerPanelTest::init() {
    m_services = std::make_unique<FakeDesktopServices>();
    m_window = std::make_unique<QWidget>();
    m_panel = new ServerPanel(*m_services, *m_services, *m_services, m_window.get());
    auto* other = new QFrame(m_window.get());
    other->setGeometry(m_panel->geometry());
    m_window->show();
}

// The window goes first, deleting the panel (its child) while the services the panel refers to
// still exist.
void ServerPanelTest::cleanup() {
    m_window.reset();
    m_services.reset();
}

// The list holds one item that is not selected until openPanel runs. After that, row 0 is selected
// and the two labels show the listed address and group after their fixed prefixes.
void ServerPanelTest::openingSelectsTheServerAndBringsThePanelToTheFront() {
    auto* list = control<QListWidget>(u"List3"_s);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), servers::kListedServerAddress);
    QVERIFY(list->selectedItems().isEmpty());

    m_panel->openPanel();
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(m_window->children().last(), m_panel);
    QCOMPARE(control<QLabel>(u"Label21"_s)->text(),
             u"服务器IP："_s + servers::kListedServerAddress);
    QCOMPARE(control<QLabel>(u"Label24"_s)->text(), u"交流QQ群："_s + servers::kListedServerGroup);
}

void ServerPanelTest::copiesPutExactlyTheAddressAndTheGroupOnTheClipboard() {
    // Command15 copies the address and Command16 copies the group. The messages accumulate, so the
    // second check lists both messages in order.
    click(u"Command15"_s);
    QCOMPARE(m_services->clipboard, u"203.0.113.47:21025"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{u"复制IP成功"_s});

    click(u"Command16"_s);
    QCOMPARE(m_services->clipboard, servers::kListedServerGroup);
    // The group must be exactly 9 characters, so no prefix or spacing is copied along with it.
    QCOMPARE(servers::kListedServerGroup.size(), 9);
    QCOMPARE(m_services->messageTexts(), (QStringList{u"复制IP成功"_s, u"复制群号成功"_s}));
    QCOMPARE(m_services->messages.last().style, MessageStyle::Plain);
}

void ServerPanelTest::copyThatDoesNotReadBackShowsNothing() {
    // With this flag off, the fake's clipboard reads back different text. Both copies are still
    // attempted, as the two recorded calls show, but neither may show a success message.
    m_services->clipboardKeepsText = false;
    click(u"Command15"_s);
    click(u"Command16"_s);
    QCOMPARE(m_services->calls.filter(u"CopyToClipboard"_s).size(), 2);
    QVERIFY(m_services->messages.isEmpty());
}

void ServerPanelTest::buttonsAndLinks() {
    click(u"Command14"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{u"该群暂不支持一键加群！"_s});

    // Command12 and then the Label47 link must open the post address and the list site address, in
    // that order, and both must use https.
    click(u"Command12"_s);
    QTest::mouseClick(control<LinkLabel>(u"Label47"_s), Qt::LeftButton);
    QCOMPARE(m_services->openedAddresses,
             (QStringList{servers::kServerPostUrl, servers::kServerListSiteUrl}));
    for (const QString& address : m_services->openedAddresses)
        QVERIFY(address.startsWith(u"https://"_s));

    // "刷新列表" has no action.
    const QStringList callsBefore = m_services->calls;
    // The call list is compared whole, so any service call at all from this button fails the test.
    click(u"Command13"_s);
    QCOMPARE(m_services->calls, callsBefore);
    QCOMPARE(control<QListWidget>(u"List3"_s)->count(), 1);
}

void ServerPanelTest::descriptionRefusesTyping() {
    // The description must refuse every edit: typed text, Backspace and Return all leave it
    // exactly as shown.
    auto* description = control<QPlainTextEdit>(u"Text3"_s);
    const QString shown = u"建筑模式：需要经过审核拿到自己独有的账号密码，具体看群规\n\n"
                          u"公开模式：公开模式时候可以直接打群公告上的密码\n"_s;
    QCOMPARE(description->toPlainText(), shown);
    description->setFocus();
    QTest::keyClicks(description, u"typed"_s);
    QTest::keyClick(description, Qt::Key_Backspace);
    QTest::keyClick(description, Qt::Key_Return);
    QCOMPARE(description->toPlainText(), shown);
}

QTEST_MAIN(ServerPanelTest)
#include "server_panel_test.moc"
