#include "app/main_window.h"

#include "app/about_panel.h"
#include "app/release_history_window.h"
#include "assettools/asset_tools_panel.h"
#include "backup/backup_panel.h"
#include "backup/launch_backup.h"
#include "bulletin/announcement_ticker.h"
#include "bulletin/faq_panel.h"
#include "bulletin/news_panel.h"
#include "bulletin/version_check.h"
#include "catalogue/catalogue_panel.h"
#include "config/community_links.h"
#include "config/option_keys.h"
#include "config/program_version.h"
#include "journal/journal.h"
#include "launcher/game_bar.h"
#include "modmaker/mod_maker_panel.h"
#include "modmanager/mod_manager_panel.h"
#include "platform/desktop/desktop_services.h"
#include "platform/files/paths.h"
#include "servers/server_panel.h"
#include "ui/classic_font.h"
#include "ui/controls.h"
#include "ui/first_draw.h"
#include "ui/labels.h"
#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/twips.h"
#include "ui/wait_aside.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kNewsLoading = u"资讯读取中..."_s;
const QString kNewsSkipped = u"你已勾选启动程序时不加载资讯，你可以使用刷新按钮来读取资讯"_s;

// The menu pages by one button step; at the lower rest the last button
// stands whole at this top.
constexpr int kMenuStep = 480;
constexpr int kLastButtonLowestTop = 4320;

int topInTwips(const QWidget* widget) {
    return widget->y() * 15;
}

} // namespace

MainWindow::MainWindow(DesktopServices& services, const BulletinSource& bulletin,
                       webviews::ModuleLoader& webViews, const places::ProgramPlaces& places,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_services(services)
    , m_bulletin(bulletin)
    , m_webViews(webViews)
    , m_places(places)
    , m_settings(places.settingsFile()) {
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Quillmere"_s);
    setWindowIcon(QIcon(pngPicture(u":/pictures/icon.png"_s)));
    setFont(ui::classicFont(9));
    setFixedSize(twips::toPixels(12945), twips::toPixels(8145));
    createControls();
    connectControls();
    collectWindowSettings();
    runStartUpSequence();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

QString MainWindow::gameFolder() const {
    return m_gameFolder->text();
}

void MainWindow::createControls() {
    // Created first, so the strip and the menu column cover it: it only holds
    // text between the steps of a handler.
    m_newsText = new QPlainTextEdit(this);
    m_newsText->setObjectName(u"Text4"_s);
    m_newsText->setFocusPolicy(Qt::NoFocus); // never seen, so never typed into
    m_newsText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_newsText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_newsText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::place(m_newsText, 0, 0, 1215, 975);

    m_gameFolder = new game::GameFolder(this);
    createPanels();

    m_gameBar = new GameBar(m_services, m_services, m_services, m_settings, m_places,
                            m_bulletin.probeHost, *m_gameFolder, this);
    twips::move(m_gameBar, 0, 6720);

    createFooter();
    createTopStrip();
    // Last, so the bottom bar does not cover the lower paging button.
    createMenuColumn();
    createTimers();
}

void MainWindow::createTopStrip() {
    auto* strip = createRegion(u"Frame4"_s);
    twips::place(strip, 0, -120, 12975, 615);

    ui::addLabel(strip, u"Label3"_s, u"公告："_s, 0, 240);
    QLabel* ticker = ui::addLabel(strip, u"Label2"_s, u"公告获取中.."_s, 480, 240, Qt::red);
    m_ticker = new AnnouncementTicker(*ticker, m_services, m_bulletin, this);
}

void MainWindow::createMenuColumn() {
    auto* column = createRegion(u"Frame1"_s);
    twips::place(column, 0, 360, 2415, 6495);

    auto* logo = new PictureBox(pngPicture(u":/pictures/logo.png"_s), column);
    logo->setObjectName(u"Image1"_s);
    twips::place(logo, 0, 120, 2490, 900);
    connect(logo, &PictureBox::doubleClicked, this,
            [this] { m_services.ViewIE(community::kOfficialSite); });

    QPushButton* up = ui::addButton(column, u"Command36"_s, u"▲"_s, {0, 960, 2415, 375});
    connect(up, &QPushButton::clicked, this, &MainWindow::pageMenuUp);

    // The viewport clips the buttons; paging only moves them inside it.
    m_menuViewport = new QFrame(column);
    m_menuViewport->setObjectName(u"Frame21"_s);
    twips::place(m_menuViewport, 0, 1320, 2415, 4815);

    QPushButton* down = ui::addButton(column, u"Command37"_s, u"▼"_s, {0, 6120, 2415, 375});
    connect(down, &QPushButton::clicked, this, &MainWindow::pageMenuDown);

    // Top to bottom: each button and the panel it brings to the front. The two
    // without a panel stay disabled.
    using PanelOf = std::function<ui::Panel*()>;
    const auto panel = [this]<typename P>(P* MainWindow::*member) -> PanelOf {
        return [this, member] { return this->*member; };
    };
    struct MenuEntry {
        QString objectName;
        QString caption;
        PanelOf panel;
    };
    const MenuEntry entries[] = {
        {u"Command27"_s, u"最 新 资 讯"_s, panel(&MainWindow::m_newsPanel)},
        {u"Command1"_s, u"M O D 下 载"_s, panel(&MainWindow::m_cataloguePanel)},
        {u"Command2"_s, u"M O D 管 理"_s, panel(&MainWindow::m_modManagerPanel)},
        {u"Command38"_s, u"M O D 制 作"_s, panel(&MainWindow::m_modMakerPanel)},
        {u"Command4"_s, u"PAK文件拆封包"_s, panel(&MainWindow::m_assetToolsPanel)},
        {u"Command20"_s, u"本地档备份管理"_s, panel(&MainWindow::m_backupPanel)},
        {u"Command3"_s, u"多人服务器查询"_s, panel(&MainWindow::m_serverPanel)},
        {u"Command33"_s, u"坐标分享查询"_s, nullptr},
        {u"Command35"_s, u"常见问题解答"_s, panel(&MainWindow::m_faqPanel)},
        {u"Command29"_s, u"About && Thanks"_s, panel(&MainWindow::m_aboutPanel)},
        {u"Command34"_s, u"自定义按键修改"_s, nullptr},
    };
    int top = 0;
    for (const MenuEntry& entry : entries) {
        QPushButton* button =
            ui::addButton(m_menuViewport, entry.objectName, entry.caption, {0, top, 2415, 495});
        if (entry.panel)
            connect(button, &QPushButton::clicked, this, [this, panelOf = entry.panel] {
                createPanelsBehind();
                panelOf()->openPanel();
            });
        else
            button->setEnabled(false);
        m_menuButtons << button;
        top += kMenuStep;
    }
}

// The panel in front at start, and the catalogue, which holds a setting of
// option.ini, are made with the window. The others lie behind them, unseen
// until their button is pressed: they are made once the window has first been
// drawn (createPanelsBehind), so it appears without waiting for them.
void MainWindow::createPanels() {
    m_newsPanel = new NewsPanel(m_services, m_bulletin, *m_newsText, m_webViews, this);
    m_cataloguePanel =
        new CataloguePanel(m_services, m_services, m_services, m_bulletin, m_webViews, this);
    m_panels = {m_newsPanel, m_cataloguePanel};
    for (auto panel = m_panels.crbegin(); panel != m_panels.crend(); ++panel) {
        twips::move(*panel, 2400, 360);
        (*panel)->raise();
    }
    // Unseen behind the news: shown with the others, so the window does not
    // lay out its controls before it appears.
    m_cataloguePanel->hide();
    ui::afterFirstDraw(m_newsPanel, [this] { createPanelsBehind(); });
}

void MainWindow::createPanelsBehind() {
    if (m_faqPanel)
        return;
    game::GameFolder& gameFolder = *m_gameFolder;
    m_faqPanel = new FaqPanel(m_services, m_bulletin, m_places, this);
    m_modMakerPanel = new ModMakerPanel(m_services, m_services, m_services, gameFolder, this);
    m_backupPanel = new BackupPanel(m_services, m_services, m_services, m_services.journalFolder(),
                                    m_settings, gameFolder, this);
    m_assetToolsPanel =
        new AssetToolsPanel(m_services, m_services, m_services, m_places, gameFolder, this);
    m_modManagerPanel = new ModManagerPanel(m_services, m_services, m_services,
                                            m_services.journalFolder(), gameFolder, this);
    m_cataloguePanel->setDownloadOffer(
        [this](const QString& savedPath) { return m_modManagerPanel->offerDownload(savedPath); });
    m_serverPanel = new ServerPanel(m_services, m_services, m_services, this);
    m_aboutPanel = new AboutPanel(m_services, m_places.settingsFile(), this);

    // Front to back as they lie at start; each new one goes right under the
    // one before it, so the news panel stays in front.
    const QList<ui::Panel*> frontToBack = {m_newsPanel,       m_faqPanel,       m_modMakerPanel,
                                           m_backupPanel,     m_cataloguePanel, m_assetToolsPanel,
                                           m_modManagerPanel, m_serverPanel,    m_aboutPanel};
    for (qsizetype i = 1; i < frontToBack.size(); ++i) {
        ui::Panel* panel = frontToBack[i];
        if (!m_panels.contains(panel)) {
            twips::move(panel, 2400, 360);
            panel->stackUnder(frontToBack[i - 1]);
        }
        panel->show();
    }
    m_panels = frontToBack;
}

// A region of the window: opaque, like every frame of the window.
QFrame* MainWindow::createRegion(const QString& name) {
    auto* region = new QFrame(this);
    region->setObjectName(name);
    region->setAutoFillBackground(true);
    return region;
}

void MainWindow::createFooter() {
    auto* footer = createRegion(u"Frame5"_s);
    twips::place(footer, 0, 7560, 12975, 615);

    // The ideographic blanks leave room for the version label laid over them.
    QLabel* versionLine = ui::addLabel(footer, u"Label4"_s,
                                       u"当前版本：　　　　　最新版本：版本获取中.."_s, 120, 240);

    QLabel* ownVersion = ui::addLabel(footer, u"Label30"_s, config::kProgramVersion, 1080, 240);

    auto* newVersionLink = new LinkLabel(QString(), footer);
    newVersionLink->setObjectName(u"Label31"_s);
    twips::move(newVersionLink, 4680, 240);
    newVersionLink->adjustSize();
    m_versionCheck = new VersionCheck({this, versionLine, ownVersion, newVersionLink}, m_services,
                                      m_services, m_services, m_bulletin, this);
    connect(newVersionLink, &LinkLabel::clicked, m_versionCheck, &VersionCheck::openNewVersion);

    ui::addLabel(footer, u"Label8"_s, u"综合交流QQ群："_s + community::kChatGroupNumber, 7920, 240);

    auto* historyLink = new LinkLabel(u"更新记录"_s, footer);
    historyLink->setObjectName(u"Label5"_s);
    twips::move(historyLink, 10440, 240);
    historyLink->adjustSize();
    connect(historyLink, &LinkLabel::clicked, this, &MainWindow::showReleaseHistory);

    auto* forumLink = new LinkLabel(u"Starbound贴吧"_s, footer);
    forumLink->setObjectName(u"Label6"_s);
    twips::move(forumLink, 11640, 240);
    forumLink->adjustSize();
    connect(forumLink, &LinkLabel::clicked, this,
            [this] { m_services.ViewIE(community::kChineseForum); });

    // Over the right part of the footer while a backup before launch runs.
    QLabel* backupStatus =
        ui::addLabel(footer, u"Label97"_s, QString(), {6240, 180, 6615, 375}, Qt::blue);
    backupStatus->setAutoFillBackground(true);
    m_launchBackup = new LaunchBackup(m_services, m_services, m_services.journalFolder(),
                                      m_settings, backupStatus, this);
    m_gameBar->setBeforeLaunch(
        [this](const game::Installation& game) { return m_launchBackup->beforeLaunch(game); });
}

void MainWindow::createTimers() {
    m_tickerTimer = new QTimer(this);
    m_tickerTimer->setObjectName(u"Timer1"_s);
    m_tickerTimer->setInterval(300);
    connect(m_tickerTimer, &QTimer::timeout, this, &MainWindow::tickerScrollTick);
    m_tickerTimer->start();

    m_announcementTimer = new QTimer(this);
    m_announcementTimer->setObjectName(u"Timer2"_s);
    m_announcementTimer->setInterval(100);
    connect(m_announcementTimer, &QTimer::timeout, this, &MainWindow::announcementFetchTick);

    m_versionTimer = new QTimer(this);
    m_versionTimer->setObjectName(u"Timer3"_s);
    m_versionTimer->setInterval(100);
    connect(m_versionTimer, &QTimer::timeout, this, &MainWindow::versionCheckTick);
}

// The settings of the panels' controls, in the order the start-up reads them
// and the closing writes them. Every key has exactly one owner.
void MainWindow::collectWindowSettings() {
    QList<config::ControlSetting> owned;
    for (config::SettingsOwner* owner :
         std::initializer_list<config::SettingsOwner*>{m_gameBar, m_newsPanel, m_cataloguePanel})
        owned += owner->controlSettings();
    for (const config::OptionKey* key : config::kWindowKeys) {
        const auto isKey = [key](const config::ControlSetting& setting) {
            return setting.key == key;
        };
        if (std::count_if(owned.cbegin(), owned.cend(), isKey) != 1)
            qFatal("option.ini key %s needs exactly one owner", qPrintable(key->name));
        m_windowSettings << *std::find_if(owned.cbegin(), owned.cend(), isKey);
    }
    if (owned.size() != m_windowSettings.size())
        qFatal("a panel owns an option.ini key that the window does not restore");
}

void MainWindow::connectControls() {
    connect(m_gameFolder, &game::GameFolder::changed, this, [this] {
        if (ui::Panel* front = frontPanel())
            front->reloadForNewGameFolder();
    });
}

// Panels are shown by raising them, so the last of them among the window's
// children is the one in front.
ui::Panel* MainWindow::frontPanel() const {
    const QObjectList children = this->children();
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (auto* panel = qobject_cast<ui::Panel*>(*child); panel && m_panels.contains(panel))
            return panel;
    return nullptr;
}

void MainWindow::pageMenuDown() {
    if (topInTwips(m_menuButtons.last()) > kLastButtonLowestTop)
        moveMenu(-kMenuStep);
}

void MainWindow::pageMenuUp() {
    if (topInTwips(m_menuButtons.first()) < 0)
        moveMenu(kMenuStep);
}

void MainWindow::moveMenu(int twipsDown) {
    for (QPushButton* button : m_menuButtons)
        button->move(button->x(), button->y() + twips::toPixels(twipsDown));
}

void MainWindow::showReleaseHistory() {
    ReleaseHistoryWindow history(this);
    history.exec();
}

void MainWindow::runStartUpSequence() {
    m_gameBar->enableChatToolWhenPresent();
    for (const config::ControlSetting& setting : m_windowSettings)
        setting.load(m_settings);
    m_newsPanel->resetView();
    showNewsPlaceholder();
    m_announcementTimer->start();
    m_versionTimer->start();
}

void MainWindow::showNewsPlaceholder() {
    m_newsText->setPlainText(m_newsPanel->skipsNewsAtStartUp() ? kNewsSkipped : kNewsLoading);
    m_newsPanel->writeDocument(m_newsText->toPlainText());
}

void MainWindow::runClosingSequence() {
    for (const config::ControlSetting& setting : m_windowSettings)
        setting.save(m_settings);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The news view's engine is loaded once the window is up, so the window
    // does not wait for it; with the news skipped at start-up, only when the
    // news is first read.
    if (!m_shown && !m_newsPanel->skipsNewsAtStartUp())
        m_newsPanel->createViewOnceDrawn();
    if (!m_shown)
        QTimer::singleShot(0, this, &MainWindow::finishInterruptedOperations);
    m_shown = true;
}

// An operation on the player's files that an earlier run left unfinished (the
// program killed, the power cut) is finished before anything else can touch
// those files, and the player is told what was found and done.
void MainWindow::finishInterruptedOperations() {
    journal::Journal journal(m_services.journalFolder());
    if (journal.unfinished().isEmpty())
        return;
    const QStringList told = ui::waitAsideForFiles([&journal] { return journal.recover(); });
    for (const QString& sentence : told)
        m_services.ShowMessage(sentence);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A forced update ends the program without writing a setting.
    if (!m_endingForUpdate)
        runClosingSequence();
    event->accept();
    // The program ends with its main window, also while the built-in browser
    // is open: the event loop returns, and the reads still under way are
    // cancelled as their panels go.
    QCoreApplication::quit();
}

void MainWindow::endForUpdate() {
    m_endingForUpdate = true;
    close();
}

void MainWindow::tickerScrollTick() {
    m_ticker->turn();
}

void MainWindow::announcementFetchTick() {
    m_announcementTimer->stop();
    m_announcementReading = true;
    m_ticker->fetchAnnouncement([this] {
        m_announcementReading = false;
        if (std::exchange(m_versionCheckWaiting, false))
            runVersionCheck();
    });
}

void MainWindow::versionCheckTick() {
    m_versionTimer->stop();
    if (m_announcementTimer->isActive() || m_announcementReading)
        m_versionCheckWaiting = true;
    else
        runVersionCheck();
}

void MainWindow::runVersionCheck() {
    m_versionCheck->run([this](VersionCheck::Outcome outcome) {
        // A forced update ends the program here: no setting is written and
        // the news is not loaded.
        if (outcome == VersionCheck::Outcome::ProgramMustEnd) {
            endForUpdate();
            return;
        }
        if (!m_newsPanel->skipsNewsAtStartUp())
            m_newsPanel->loadNews();
    });
}
