/*
 * Drives the catalogue panel against a loopback server serving a bulletin fixture page, and fake
 * desktop services that record host probes, opened addresses, messages and save questions. The
 * tests cover the MOD list and update time on opening, and the failure texts when the page cannot
 * be read. They also cover the details and versions a selection shows, page markup shown
 * literally, reloading, and a selection made while a read is in flight. Other tests check where
 * download links go: the default browser, the built-in browser window, or nowhere. init builds a
 * fresh server, services and shown panel for each test. openPanel, reload and clickEntry wait for
 * the panel's pageShown signal, so each check sees the page its action read.
 */
#include "built_web_views.h"
#include "bulletin/bulletin_source.h"
#include "bulletin/text_news_view.h"
#include "catalogue/catalogue_panel.h"
#include "fake_desktop_services.h"
#include "fixture_page.h"
#include "label_drawing.h"
#include "loopback_http_server.h"
#include "ui/check_digit_box.h"
#include "web_view_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The single path every test serves the bulletin page under; request counts are taken on it.
const QString kPage = u"/bulletin.html"_s;
// The six caption labels as they read before any details are shown, with nothing after each
// caption.
const QStringList kBareCaptions = {u"中文名字："_s,     u"英文名字："_s, u"支持游戏版本："_s,
                                   u"汉化补丁版本："_s, u"发布时间："_s, u"MOD基版本："_s};

// The texts of every row in display order; an empty list gives an empty result.
QStringList entries(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Top-level widgets named Form2, hidden ones included, so a closed browser window is still
// counted.
QList<QWidget*> browserWindows() {
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == u"Form2"_s)
            found << window;
    return found;
}

} // namespace

class CataloguePanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingListsTheModsAndTheUpdateTime();
    void openingWithoutAnAnswerToTheProbeDownloadsNothing();
    void openingAPageWithoutTheListLeavesItEmpty();
    void unreadablePageGivesTheFailureTexts_data();
    void unreadablePageGivesTheFailureTexts();
    void singleVersionModShowsItsDetails();
    void modWithVersionsListsThemAndKeepsTheDetails();
    void versionShowsItsBlock();
    void missingBlocksChangeNothingButTheLists();
    void pageTextsAreShownAsTheirCharacters();
    void reloadResetsTheVersionList();
    void selectionIsReadAfterThePageArrived();
    void noDownloadMarkGivesItsMessage();
    void defaultBrowserGetsOnlyWebAddresses();
    void builtInBrowserShowsTheLink_data();
    void builtInBrowserShowsTheLink();
    void builtInBrowserRefusesOtherAddresses();
    void builtInBrowserWithoutItsModuleLeavesTheLinkToTheDefaultBrowser();
    void buildWithoutTheEngineGreysTheBuiltInBrowser();
    void userClicksGiveOnlyTickedOrClear();
    void descriptionRefusesTyping();

private:
    // Searches the panel's children by object name and gives null if none has that name and type.
    template <typename T> T* control(const QString& name) { return m_panel->findChild<T*>(name); }
    QListWidget* modList() { return control<QListWidget>(u"List1"_s); }
    QListWidget* versionList() { return control<QListWidget>(u"List2"_s); }
    QStringList captions();
    // Clicks an entry and, with clickEntry, waits for the page its choice
    // reads to be shown.
    bool pressEntry(QListWidget* list, const QString& text);
    bool clickEntry(QListWidget* list, const QString& text);
    void click(const QString& buttonName);
    // Opens the panel, or reloads the list, and waits for the page.
    void openPanel();
    void reload();
    void servePage(const QString& text);
    // The page with the links of Tidewright Forge 1.2 replaced, opened and
    // that version chosen.
    void chooseVersionWithLinks(const QString& untranslated, const QString& localized);

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<FakeDesktopServices> m_services;
    BulletinSource m_source;
    webviews::ModuleLoader m_webViews{builtWebViewsFolder()};
    // Declared last, so it is destroyed before the loader and source it was built with.
    std::unique_ptr<CataloguePanel> m_panel;
};

void CataloguePanelTest::init() {
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->listen());
    // Bytes the tests below take as the normal page: five mods, with versions only for Tidewright
    // Forge.
    m_server->serve(kPage, fixture::bulletinPageBytes());
    m_services = std::make_unique<FakeDesktopServices>();
    m_source = BulletinSource{m_server->url(kPage), u"127.0.0.1"_s};
    m_panel = std::make_unique<CataloguePanel>(*m_services, *m_services, *m_services, m_source,
                                               m_webViews);
    m_panel->show();
    // Shown and exposed first, so list items have real on-screen rectangles for the mouse clicks
    // in pressEntry.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

// Reset in reverse order of creation, so the panel never outlives the services it calls.
void CataloguePanelTest::cleanup() {
    m_panel.reset();
    m_services.reset();
    m_server.reset();
}

QStringList CataloguePanelTest::captions() {
    QStringList texts;
    // Label10 to Label15 are the six caption labels, read in the order of kBareCaptions.
    for (int label = 10; label <= 15; ++label)
        texts << control<QLabel>(u"Label%1"_s.arg(label))->text();
    return texts;
}

bool CataloguePanelTest::pressEntry(QListWidget* list, const QString& text) {
    // Only an exact match counts, and the first one is clicked; pressEntry returns false only when
    // no row has that text, and it does not wait.
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    // Scrolled into view first so the item's rectangle lies within the viewport and the click hits
    // it.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
    return true;
}

bool CataloguePanelTest::clickEntry(QListWidget* list, const QString& text) {
    // The spy is attached before the click, so a page shown at once is still caught; a click that
    // reads nothing times out after 10 s and gives false.
    QSignalSpy shown(m_panel.get(), &CataloguePanel::pageShown);
    return pressEntry(list, text) && shown.wait(10000);
}

void CataloguePanelTest::openPanel() {
    QSignalSpy shown(m_panel.get(), &CataloguePanel::pageShown);
    m_panel->openPanel();
    QVERIFY(shown.wait(10000));
}

void CataloguePanelTest::reload() {
    QSignalSpy shown(m_panel.get(), &CataloguePanel::pageShown);
    // Command9 is the reload button; a reload reads the page once and does not probe the host, as
    // reloadResetsTheVersionList counts.
    click(u"Command9"_s);
    QVERIFY(shown.wait(10000));
}

void CataloguePanelTest::click(const QString& buttonName) {
    QTest::mouseClick(control<QPushButton>(buttonName), Qt::LeftButton);
}

void CataloguePanelTest::servePage(const QString& text) {
    // Replaces what the server answers on the bulletin path with the given text, passed through
    // fixture::asServedPage.
    m_server->serve(kPage, fixture::asServedPage(text));
}

void CataloguePanelTest::chooseVersionWithLinks(const QString& untranslated,
                                                const QString& localized) {
    QString page = fixture::bulletinPageText();
    // QString::replace changes every occurrence, so each placeholder link is replaced wherever it
    // appears in the fixture text.
    page.replace(u"address-B"_s, untranslated).replace(u"address-C"_s, localized);
    servePage(page);
    openPanel();
    QVERIFY(clickEntry(modList(), u"Tidewright Forge"_s));
    QVERIFY(clickEntry(versionList(), u"1.2"_s));
    // An enabled Command10 shows that the version's block was read, so both download buttons now
    // act on the replaced links.
    QVERIFY(control<QPushButton>(u"Command10"_s)->isEnabled());
}

void CataloguePanelTest::openingListsTheModsAndTheUpdateTime() {
    // Before opening, the list and the update-time label hold their start texts.
    QCOMPARE(entries(modList()), QStringList{u"列表读取中..."_s});
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：获取中.."_s);

    openPanel();

    // Opening asks the probe about the source's host once before reading.
    QCOMPARE(m_services->probedHosts, QStringList{u"127.0.0.1"_s});
    // Opening reads the page twice; every later click adds one read, which gives the counts of 3,
    // 4 and 5 in the tests below.
    QCOMPARE(m_server->requestCount(kPage), 2);
    QCOMPARE(entries(modList()),
             (QStringList{u"Glowmoss Lamps"_s, u"Tidewright Forge"_s, u"Starlit Banners"_s,
                          u"Hollow Moon Outfits"_s, u"Cinder Rail Carts"_s}));
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：2014年4月2日"_s);
    QCOMPARE(entries(versionList()), QStringList{u"请先在左侧选择MOD"_s});
    QCOMPARE(captions(), kBareCaptions);
    // With no MOD chosen, both download buttons are disabled.
    QVERIFY(!control<QPushButton>(u"Command10"_s)->isEnabled());
    QVERIFY(!control<QPushButton>(u"Command11"_s)->isEnabled());
}

void CataloguePanelTest::openingWithoutAnAnswerToTheProbeDownloadsNothing() {
    openPanel();
    // The second opening's probe gets no answer: the host is still asked, which makes two probes,
    // but the page is not read again, so the count stays at 2.
    m_services->probeDefault = false;
    openPanel();

    QCOMPARE(m_services->probedHosts.size(), 2);
    QCOMPARE(m_server->requestCount(kPage), 2);
    QCOMPARE(entries(modList()), QStringList{u"列表获取失败.."_s});
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：获取失败.."_s);
}

void CataloguePanelTest::openingAPageWithoutTheListLeavesItEmpty() {
    // The list marker here is lowercase, while pages that fill the list use [MODNAME]; the list
    // stays empty and only the update time is taken.
    servePage(u"<html>[LastUpdateTime]昨天[LastUpdateTime][modname]A[modname]</html>"_s);
    openPanel();
    QCOMPARE(entries(modList()), QStringList());
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：昨天"_s);

    // Read whole, but with neither section: the update time stays as it was.
    servePage(u"<html>[modname]A[modname]</html>"_s);
    openPanel();
    QCOMPARE(entries(modList()), QStringList());
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：昨天"_s);
}

void CataloguePanelTest::unreadablePageGivesTheFailureTexts_data() {
    // An empty optional means the server is destroyed, so nothing listens on its port.
    QTest::addColumn<std::optional<LoopbackHttpServer::Route>>("route"); // none: nothing listens
    LoopbackHttpServer::Route route;
    QTest::newRow("nothing listening") << std::optional<LoopbackHttpServer::Route>();
    route.hangUp = true;
    QTest::newRow("closed without an answer") << std::optional(route);
    // Cleared so the hang-up flag does not carry over. The later rows build on each other: the 404
    // row keeps the 500 row's fields with its body cleared, and the 200 row keeps that empty body.
    route = {};
    route.status = 500;
    route.body = fixture::asServedPage(u"<html><body>服务器错误</body></html>"_s);
    QTest::newRow("server error") << std::optional(route);
    route.status = 404;
    route.body.clear();
    QTest::newRow("not found, empty") << std::optional(route);
    route.status = 200;
    QTest::newRow("empty body") << std::optional(route);
}

void CataloguePanelTest::unreadablePageGivesTheFailureTexts() {
    QFETCH(std::optional<LoopbackHttpServer::Route>, route);
    const QString listFailed = u"列表获取失败.."_s;
    openPanel();
    // Tidewright Forge has versions, so the version list holds entries that the failed reload must
    // reset.
    QVERIFY(clickEntry(modList(), u"Tidewright Forge"_s));
    if (route)
        m_server->setRoute(kPage, *route);
    else
        m_server.reset();

    // Reloading fails as opening does; it never touches the update time.
    reload();
    QCOMPARE(entries(modList()), QStringList{listFailed});
    QCOMPARE(entries(versionList()), QStringList{u"请先在左侧选择MOD"_s});
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：2014年4月2日"_s);

    // The probe answers, and opening shows what a silent server gives.
    openPanel();
    // Two probes, one per opening; the reload between them asked none.
    QCOMPARE(m_services->probedHosts.size(), 2);
    QCOMPARE(entries(modList()), QStringList{listFailed});
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：获取失败.."_s);
    // Its entry has no block: only the version list is emptied.
    QVERIFY(clickEntry(modList(), listFailed));
    QCOMPARE(entries(versionList()), QStringList());
}

void CataloguePanelTest::singleVersionModShowsItsDetails() {
    openPanel();
    QVERIFY(clickEntry(modList(), u"Glowmoss Lamps"_s));

    // Two reads from opening plus one for the click.
    QCOMPARE(m_server->requestCount(kPage), 3);
    // Clicking a MOD reads the page but never probes the host again.
    QCOMPARE(m_services->probedHosts.size(), 1);
    // A MOD with a single version empties the version list and shows its details directly.
    QCOMPARE(entries(versionList()), QStringList());
    QCOMPARE(captions(),
             (QStringList{u"中文名字：苔光灯"_s, u"英文名字：Glowmoss Lamps"_s,
                          u"支持游戏版本：Beta v. Angry Koala"_s, u"汉化补丁版本：1.1"_s,
                          u"发布时间：2014年3月28日"_s, u"MOD基版本：1.0"_s}));
    const QPlainTextEdit* description = control<QPlainTextEdit>(u"Text2"_s);
    QCOMPARE(description->toPlainText(), u"为飞船添加苔光灯。\n需要重新进入游戏。"_s);
    // The line break in the page's description becomes a second paragraph, not a literal tag.
    QCOMPARE(description->document()->blockCount(), 2);
    QVERIFY(control<QPushButton>(u"Command10"_s)->isEnabled());
    QVERIFY(control<QPushButton>(u"Command11"_s)->isEnabled());
}

void CataloguePanelTest::modWithVersionsListsThemAndKeepsTheDetails() {
    openPanel();
    QVERIFY(clickEntry(modList(), u"Glowmoss Lamps"_s));
    QVERIFY(clickEntry(modList(), u"Tidewright Forge"_s));

    // Two reads from opening plus one for each of the two clicks.
    QCOMPARE(m_server->requestCount(kPage), 4);
    QCOMPARE(entries(versionList()), (QStringList{u"0.9"_s, u"1.2"_s}));
    // Choosing a MOD with versions leaves the previous MOD's captions and description in place
    // until a version is chosen.
    QCOMPARE(captions().first(), u"中文名字：苔光灯"_s);
    QCOMPARE(control<QPlainTextEdit>(u"Text2"_s)->document()->blockCount(), 2);
}

void CataloguePanelTest::versionShowsItsBlock() {
    openPanel();
    QVERIFY(clickEntry(modList(), u"Tidewright Forge"_s));
    // Right after choosing a MOD with versions, no version is chosen yet, so the download buttons
    // are disabled.
    QVERIFY(!control<QPushButton>(u"Command10"_s)->isEnabled());
    QVERIFY(clickEntry(versionList(), u"1.2"_s));

    // Two reads from opening, one for the MOD and one for the version.
    QCOMPARE(m_server->requestCount(kPage), 4);
    QCOMPARE(captions(),
             (QStringList{u"中文名字：潮匠熔炉"_s, u"英文名字：Tidewright Forge"_s,
                          u"支持游戏版本：Beta v. Angry Koala"_s, u"汉化补丁版本：1.2"_s,
                          u"发布时间：2014年4月1日"_s, u"MOD基版本：1.2"_s}));
    QCOMPARE(control<QPlainTextEdit>(u"Text2"_s)->toPlainText(), u"新的熔炉。"_s);
    QVERIFY(control<QPushButton>(u"Command10"_s)->isEnabled());
    QVERIFY(control<QPushButton>(u"Command11"_s)->isEnabled());

    // 0.9 has no block: the details of 1.2 stay.
    QVERIFY(clickEntry(versionList(), u"0.9"_s));
    QCOMPARE(captions().first(), u"中文名字：潮匠熔炉"_s);
    QCOMPARE(control<QPlainTextEdit>(u"Text2"_s)->toPlainText(), u"新的熔炉。"_s);
}

void CataloguePanelTest::missingBlocksChangeNothingButTheLists() {
    // The version list's placeholder has no block, yet the buttons are
    // enabled, with no details shown so far.
    QVERIFY(clickEntry(versionList(), u"请先在左侧选择MOD"_s));
    QCOMPARE(m_server->requestCount(kPage), 1);
    QCOMPARE(captions(), kBareCaptions);
    QVERIFY(control<QPushButton>(u"Command10"_s)->isEnabled());
    QVERIFY(control<QPushButton>(u"Command11"_s)->isEnabled());

    // The start entry of the MOD list has no block: only the version list
    // is emptied.
    QVERIFY(clickEntry(modList(), u"列表读取中..."_s));
    QCOMPARE(m_server->requestCount(kPage), 2);
    QCOMPARE(entries(versionList()), QStringList());
    QCOMPARE(captions(), kBareCaptions);
}

void CataloguePanelTest::pageTextsAreShownAsTheirCharacters() {
    // Only "<br />" is taken out of the fields; every other tag, entity or
    // unfinished tag is text of the page.
    servePage(u"[LastUpdateTime]<b>2014年4月2日</b>[LastUpdateTime]"
              u"[MODNAME]<i>Tag</i> Lamps<br />\r\nCinder[MODNAME]"
              u"[<i>Tag</i> Lamps][<i>Tag</i> Lamps]<b>苔光灯</b>[<i>Tag</i> Lamps]"
              u"Glowmoss<br>Lamps[<i>Tag</i> Lamps]Beta &lt;v.&gt; Koala[<i>Tag</i> Lamps]"
              u"1.1<br />[<i>Tag</i> Lamps]<font color=red>2014年3月28日</font>[<i>Tag</i> Lamps]"
              u"1.0 <[<i>Tag</i> Lamps]说明<b>粗体</b><br />\r\n第二行[<i>Tag</i> Lamps]"
              u"address-A[<i>Tag</i> Lamps]暂无[<i>Tag</i> Lamps]"_s);
    openPanel();
    // The name section splits at "<br />" and its line end, giving two entries, while "<i>" stays
    // part of the first name.
    QCOMPARE(entries(modList()), (QStringList{u"<i>Tag</i> Lamps"_s, u"Cinder"_s}));
    QVERIFY(clickEntry(modList(), u"<i>Tag</i> Lamps"_s));

    // The fields follow this order: Chinese name, English name, game version, patch version,
    // release date and base version. "<br>" and "&lt;" stay as typed, "1.1<br />" loses only its
    // tag, and a lone "<" stays.
    QCOMPARE(
        captions(),
        (QStringList{u"中文名字：<b>苔光灯</b>"_s, u"英文名字：Glowmoss<br>Lamps"_s,
                     u"支持游戏版本：Beta &lt;v.&gt; Koala"_s, u"汉化补丁版本：1.1"_s,
                     u"发布时间：<font color=red>2014年3月28日</font>"_s, u"MOD基版本：1.0 <"_s}));
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：<b>2014年4月2日</b>"_s);
    // In the description, "<br />" with its line end becomes a single newline, while the "<b>"
    // tags remain as text.
    QCOMPARE(control<QPlainTextEdit>(u"Text2"_s)->toPlainText(), u"说明<b>粗体</b>\n第二行"_s);
    for (const QString& name : {u"Label10"_s, u"Label11"_s, u"Label12"_s, u"Label13"_s,
                                u"Label14"_s, u"Label15"_s, u"Label17"_s}) {
        // Each caption and the update time are checked to be displayed as the same characters they
        // hold; any difference is printed beside the label's name.
        const QString difference = differenceFromPlainText(control<QLabel>(name));
        QVERIFY2(difference.isEmpty(), qPrintable(name + u": "_s + difference));
    }
}

void CataloguePanelTest::reloadResetsTheVersionList() {
    openPanel();
    QVERIFY(clickEntry(modList(), u"Glowmoss Lamps"_s));
    QVERIFY(clickEntry(modList(), u"Tidewright Forge"_s));
    // The new page uses the recognised uppercase marker and a different update time.
    servePage(u"[LastUpdateTime]明天[LastUpdateTime][MODNAME]New Mod[MODNAME]"_s);

    reload();

    // Four reads before the reload and one for it.
    QCOMPARE(m_server->requestCount(kPage), 5);
    QCOMPARE(m_services->probedHosts.size(), 1);
    QCOMPARE(entries(modList()), QStringList{u"New Mod"_s});
    QCOMPARE(entries(versionList()), QStringList{u"请先在左侧选择MOD"_s});
    // A reload never changes the update time, even though the new page gives another one.
    QCOMPARE(control<QLabel>(u"Label17"_s)->text(), u"列表最后更新时间：2014年4月2日"_s);
    // Details from the earlier choice stay, and Command10 stays enabled with them.
    QCOMPARE(captions().first(), u"中文名字：苔光灯"_s);
    QVERIFY(control<QPushButton>(u"Command10"_s)->isEnabled());
}

void CataloguePanelTest::selectionIsReadAfterThePageArrived() {
    openPanel();
    LoopbackHttpServer::Route slow;
    slow.body = fixture::bulletinPageBytes();
    // Each answer is delayed 400 ms, so a click 100 ms later falls while the first click's page is
    // still on its way.
    slow.delayMs = 400;
    m_server->setRoute(kPage, slow);
    // What the version list shows as each request arrives.
    QStringList versionsAtRequest;
    connect(m_server.get(), &LoopbackHttpServer::requestReceived, this,
            [&] { versionsAtRequest << entries(versionList()).join(u','); });
    QSignalSpy shown(m_panel.get(), &CataloguePanel::pageShown);

    // The second click comes while the first click's page is still on its
    // way: it is handled at once, not inside a wait of the first, and its
    // read waits its turn. Both then work on the second choice.
    bool secondClicked = false;
    QTimer::singleShot(100, this,
                       [&] { secondClicked = pressEntry(modList(), u"Tidewright Forge"_s); });
    QVERIFY(pressEntry(modList(), u"Glowmoss Lamps"_s));
    QTRY_VERIFY(secondClicked);
    // Two reads from opening and one for the first click; the second click's read has not started
    // yet.
    QCOMPARE(m_server->requestCount(kPage), 3);
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 10000);

    QCOMPARE(m_server->requestCount(kPage), 4);
    // At the second request the version list already shows Tidewright Forge's versions, so the
    // first read was applied to the second choice.
    QCOMPARE(versionsAtRequest, (QStringList{u"请先在左侧选择MOD"_s, u"0.9,1.2"_s}));
    QCOMPARE(entries(versionList()), (QStringList{u"0.9"_s, u"1.2"_s}));
    // Both reads picked a MOD with versions and no version, so no details are shown and Command10
    // stays disabled.
    QCOMPARE(captions(), kBareCaptions);
    QVERIFY(!control<QPushButton>(u"Command10"_s)->isEnabled());
}

void CataloguePanelTest::noDownloadMarkGivesItsMessage() {
    control<QCheckBox>(u"Check3"_s)->setCheckState(Qt::Checked);
    // The original link carries one no-download mark and the localized link another; each must
    // give its own message even though the built-in browser is ticked.
    chooseVersionWithLinks(u"暂无原版"_s, u"暂无"_s);
    click(u"Command10"_s);
    click(u"Command11"_s);

    QCOMPARE(m_services->messageTexts(), (QStringList{u"暂无原版下载"_s, u"暂无汉化下载"_s}));
    // Only the first message's style is checked, and it must be plain.
    QCOMPARE(m_services->messages.first().style, MessageStyle::Plain);
    QVERIFY(m_services->openedAddresses.isEmpty());
    QVERIFY(browserWindows().isEmpty());
}

void CataloguePanelTest::defaultBrowserGetsOnlyWebAddresses() {
    const QString original = m_server->url(u"/original.html"_s);
    const QString localized = m_server->url(u"/localized.html"_s);
    chooseVersionWithLinks(original, localized);
    click(u"Command10"_s);
    click(u"Command11"_s);
    // With the option clear, each button passes its web link to the default browser, in click
    // order.
    QCOMPARE(m_services->openedAddresses, (QStringList{original, localized}));

    // Glowmoss Lamps links to "address-A": not a web address.
    QVERIFY(clickEntry(modList(), u"Glowmoss Lamps"_s));
    click(u"Command10"_s);
    // A link that is not a web address is dropped without a message and opens no window.
    QCOMPARE(m_services->openedAddresses.size(), 2);
    QVERIFY(m_services->messages.isEmpty());
    QVERIFY(browserWindows().isEmpty());
}

void CataloguePanelTest::builtInBrowserShowsTheLink_data() {
    QTest::addColumn<Qt::CheckState>("web");
    // A greyed box must act like a ticked one and send links to the built-in browser.
    QTest::newRow("ticked") << Qt::Checked;
    QTest::newRow("greyed") << Qt::PartiallyChecked;
}

void CataloguePanelTest::builtInBrowserShowsTheLink() {
    QFETCH(Qt::CheckState, web);
    m_server->serve(u"/original.html"_s, "<html><body>original</body></html>");
    m_server->serve(u"/localized.html"_s, "<html><body>localized</body></html>");
    const QString original = m_server->url(u"/original.html"_s);
    const QString localized = m_server->url(u"/localized.html"_s);
    control<QCheckBox>(u"Check3"_s)->setCheckState(web);
    chooseVersionWithLinks(original, localized);

    // The browser is made at the first hand-off, which it shows at once.
    QVERIFY(browserWindows().isEmpty());
    click(u"Command10"_s);
    QCOMPARE(browserWindows().size(), 1);
    QWidget* browser = browserWindows().first();
    QVERIFY(browser->isVisible());
    QCOMPARE(browser->findChild<QLineEdit*>(u"Text1"_s)->text(), original);
    // Its view comes once the engine has loaded aside.
    QTRY_VERIFY_WITH_TIMEOUT(browser->findChild<QWebEngineView*>(u"WebBrowser1"_s), 15000);
    auto* view = browser->findChild<QWebEngineView*>(u"WebBrowser1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(documentText(view), u"original"_s, 15000);
    // Exactly one request: showing the first link fetched it once.
    QCOMPARE(m_server->requestCount(u"/original.html"_s), 1);

    click(u"Command11"_s);
    // A second click on the same button reuses the open window rather than making another.
    click(u"Command11"_s);
    QCOMPARE(browserWindows(), QList<QWidget*>{browser});
    QCOMPARE(browser->findChild<QLineEdit*>(u"Text1"_s)->text(), localized);
    QTRY_COMPARE(browser->findChild<QWebEngineView*>(u"WebBrowser1"_s)->url().toString(),
                 localized);
    QTRY_VERIFY(m_server->requestCount(u"/localized.html"_s) >= 1);
    // With the option on, the default browser is never used.
    QVERIFY(m_services->openedAddresses.isEmpty());

    // Closed, it comes back for the next link; clearing the option leaves an
    // open window alone and sends the next link to the default browser.
    browser->close();
    click(u"Command10"_s);
    QCOMPARE(browserWindows(), QList<QWidget*>{browser});
    QVERIFY(browser->isVisible());
    QCOMPARE(browser->findChild<QLineEdit*>(u"Text1"_s)->text(), original);
    control<QCheckBox>(u"Check3"_s)->setCheckState(Qt::Unchecked);
    click(u"Command11"_s);
    QCOMPARE(m_services->openedAddresses, QStringList{localized});
    QCOMPARE(browser->findChild<QLineEdit*>(u"Text1"_s)->text(), original);
}

void CataloguePanelTest::builtInBrowserRefusesOtherAddresses() {
    control<QCheckBox>(u"Check3"_s)->setCheckState(Qt::Checked);
    chooseVersionWithLinks(u"file:///etc/passwd"_s, u"javascript:alert(1)"_s);
    click(u"Command10"_s);
    click(u"Command11"_s);
    QVERIFY(browserWindows().isEmpty());
    QVERIFY(m_services->openedAddresses.isEmpty());
    QVERIFY(m_services->messages.isEmpty());
}

void CataloguePanelTest::builtInBrowserWithoutItsModuleLeavesTheLinkToTheDefaultBrowser() {
    // A program folder that lost the web views module.
    QTemporaryDir emptyFolder;
    webviews::ModuleLoader missing(emptyFolder.path());
    m_panel =
        std::make_unique<CataloguePanel>(*m_services, *m_services, *m_services, m_source, missing);
    m_panel->show();
    const QString original = m_server->url(u"/original.html"_s);
    control<QCheckBox>(u"Check3"_s)->setCheckState(Qt::Checked);
    chooseVersionWithLinks(original, u"file:///etc/passwd"_s);

    // QTest fails the test if this warning is never printed, so the failed load is checked as
    // well.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"web views module .* cannot be loaded"_s));
    click(u"Command10"_s);
    click(u"Command11"_s);
    // Only the web address goes to the default browser; the file link is dropped.
    QCOMPARE(m_services->openedAddresses, QStringList{original});
    QVERIFY(browserWindows().isEmpty());
    QVERIFY(m_services->messages.isEmpty());
    // Reset here so the panel is destroyed before the local loader it was built with goes out of
    // scope.
    m_panel.reset();
}

// The MinGW build for Windows has no browser engine: the choice is greyed,
// keeps its setting, and a ticked one still sends links to the default
// browser.
void CataloguePanelTest::buildWithoutTheEngineGreysTheBuiltInBrowser() {
    bulletin::TextViews textViews;
    // A loader built from text views instead of a module folder, giving a panel with no browser
    // engine.
    webviews::ModuleLoader builtIn(textViews);
    m_panel =
        std::make_unique<CataloguePanel>(*m_services, *m_services, *m_services, m_source, builtIn);
    m_panel->show();
    QCheckBox* web = control<QCheckBox>(u"Check3"_s);
    QVERIFY(!web->isEnabled());
    QCOMPARE(web->toolTip(), u"此版本没有内置浏览器，下载页面将用系统的默认浏览器打开"_s);
    // Applying the setting "1" still ticks the box even though it is disabled, so a stored setting
    // is kept.
    checkdigit::apply(web, u"1"_s);
    QCOMPARE(web->checkState(), Qt::Checked);

    const QString original = m_server->url(u"/original.html"_s);
    chooseVersionWithLinks(original, u"file:///etc/passwd"_s);
    click(u"Command10"_s);
    click(u"Command11"_s);
    QCOMPARE(m_services->openedAddresses, QStringList{original});
    QVERIFY(browserWindows().isEmpty());
    // Reset before the local loader and text views go out of scope.
    m_panel.reset();
}

void CataloguePanelTest::userClicksGiveOnlyTickedOrClear() {
    QCheckBox* web = m_panel->webOptionBox();
    QCOMPARE(web->objectName(), u"Check3"_s);
    QCOMPARE(web->text(), u"使用内置浏览(无法正常打开下载页面时用)"_s);
    QCOMPARE(web->checkState(), Qt::Unchecked);
    // Greyed the way the settings file greys it.
    checkdigit::apply(web, u"2"_s);
    QCOMPARE(web->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(web, Qt::LeftButton);
    // A click on a greyed box gives ticked, and later clicks only switch between ticked and clear,
    // never back to greyed.
    QCOMPARE(web->checkState(), Qt::Checked);
    QTest::mouseClick(web, Qt::LeftButton);
    QCOMPARE(web->checkState(), Qt::Unchecked);
    QTest::mouseClick(web, Qt::LeftButton);
    QCOMPARE(web->checkState(), Qt::Checked);
}

void CataloguePanelTest::descriptionRefusesTyping() {
    openPanel();
    QVERIFY(clickEntry(modList(), u"Glowmoss Lamps"_s));
    QPlainTextEdit* description = control<QPlainTextEdit>(u"Text2"_s);
    const QString before = description->toPlainText();
    // Typing, Backspace and Return must all leave the description unchanged, so none of them can
    // edit its text.
    QTest::keyClicks(description, u"abc"_s);
    QTest::keyClick(description, Qt::Key_Backspace);
    QTest::keyClick(description, Qt::Key_Return);
    QCOMPARE(description->toPlainText(), before);
}

// Creates the application object and runs every private slot of CataloguePanelTest; the moc
// include is needed for the Q_OBJECT class defined in this file.
QTEST_MAIN(CataloguePanelTest)
#include "catalogue_panel_test.moc"
