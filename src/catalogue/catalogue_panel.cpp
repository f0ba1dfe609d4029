/*
 * Builds the MOD catalogue panel and runs its page-reading actions. createControls lays out the
 * two lists, the details column and the buttons in twips, and connectControls wires the clicks to
 * the actions. Each action (opening, reload, MOD choice, version choice) goes through its own
 * ActionQueue and reads the bulletin page asynchronously. It updates the widgets in the read's
 * callback, then calls the finished callback built by shownThen, which frees the queue and emits
 * pageShown. handOff sends a stored link to a message, the default browser or the BrowserWindow
 * made at first use, which gets the current download offer each time it is handed out.
 */
#include "catalogue/catalogue_panel.h"

#include "bulletin/bulletin_source.h"
#include "catalogue/browser_window.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/host_probe.h"
#include "platform/desktop/processes.h"
#include "ui/check_digit_box.h"
#include "ui/controls.h"
#include "ui/keyboard_lock.h"
#include "ui/labels.h"
#include "ui/twips.h"
#include "ui/web_views.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace catalogue;

namespace {

const QString kListLoading = u"列表读取中..."_s;
const QString kListFailed = u"列表获取失败.."_s;
const QString kChooseModFirst = u"请先在左侧选择MOD"_s;
const QString kUpdateTimePrefix = u"列表最后更新时间："_s;
const QString kUpdateTimeLoading = u"列表最后更新时间：获取中.."_s;
const QString kUpdateTimeFailed = u"列表最后更新时间：获取失败.."_s;
const QString kNoUntranslatedDownload = u"暂无原版下载"_s;
const QString kNoLocalizedDownload = u"暂无汉化下载"_s;
const QString kWebOption = u"使用内置浏览(无法正常打开下载页面时用)"_s;
const QString kNoBuiltInBrowser = u"此版本没有内置浏览器，下载页面将用系统的默认浏览器打开"_s;

// The details column's own origin inside the panel.
constexpr int kColumnLeft = 6480;
constexpr int kColumnWidth = 4095;

// Every heading sits on the same row, 180 twips down and 270 high; only its left edge and width
// differ.
QLabel* heading(const QString& text, QWidget* parent, int left, int width) {
    auto* label = new QLabel(text, parent);
    twips::place(label, left, 180, width, 270);
    return label;
}

} // namespace

CataloguePanel::CataloguePanel(Dialogs& dialogs, Processes& processes, HostProbe& probe,
                               const BulletinSource& source, webviews::ModuleLoader& webViews,
                               QWidget* parent)
    : ui::Panel(u"Frame2"_s, parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_probe(probe)
    , m_source(source)
    , m_webViews(webViews) {
    createControls();
    connectControls();
}

CataloguePanel::~CataloguePanel() = default;

// The one setting listed is kWeb, bound to m_webOption through checkdigit::setting.
QList<config::ControlSetting> CataloguePanel::controlSettings() {
    return {checkdigit::setting(config::kWeb, m_webOption)};
}

void CataloguePanel::createControls() {

    heading(u"MOD列表"_s, this, 0, 4335);
    m_modList = new QListWidget(this);
    m_modList->setObjectName(u"List1"_s);
    twips::place(m_modList, 0, 480, 4335, 6000);
    // These placeholder rows stay until a read clears the list.
    m_modList->addItem(kListLoading);

    heading(u"MOD版本"_s, this, 4320, 2175);
    m_versionList = new QListWidget(this);
    m_versionList->setObjectName(u"List2"_s);
    twips::place(m_versionList, 4320, 480, 2175, 6000);
    m_versionList->addItem(kChooseModFirst);

    auto* column = new QWidget(this);
    twips::place(column, kColumnLeft, 0, kColumnWidth, 6495);
    heading(u"MOD信息"_s, column, 120, 3855);
    // Each field gets a label 360 twips below the previous one; for example, field value 2 sits at
    // 720 + 720 = 1440. showDetails later indexes m_fieldLabels by these same field values.
    for (int field = ChineseName; field <= BaseVersion; ++field) {
        QLabel* label = ui::plainLabel(kFieldPrefixes[field], column);
        label->setObjectName(u"Label%1"_s.arg(10 + field));
        twips::place(label, 120, 720 + 360 * field, 3855, 255);
        m_fieldLabels << label;
    }
    auto* descriptionHeading = new QLabel(u"MOD说明"_s, column);
    twips::place(descriptionHeading, 120, 2940, 3855, 255);
    m_description = new QPlainTextEdit(column);
    m_description->setObjectName(u"Text2"_s);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::place(m_description, 120, 3240, 3855, 2055);
    KeyboardLock::install(m_description);

    m_reloadButton = ui::addButton(column, u"Command9"_s, u"刷新列表"_s, {120, 5400, 1215, 375});
    m_untranslatedButton =
        ui::addButton(column, u"Command10"_s, u"下载原版"_s, {1440, 5400, 1215, 375});
    m_localizedButton =
        ui::addButton(column, u"Command11"_s, u"下载汉化"_s, {2760, 5400, 1215, 375});
    // These buttons stay disabled until a MOD or version choice has shown details; enableDownloads
    // is the only place that turns them on.
    m_untranslatedButton->setEnabled(false);
    m_localizedButton->setEnabled(false);

    m_updateTime = ui::plainLabel(kUpdateTimeLoading, column);
    m_updateTime->setObjectName(u"Label17"_s);
    twips::place(m_updateTime, 120, 5880, 3855, 255);

    m_webOption = new QCheckBox(kWebOption, column);
    m_webOption->setObjectName(u"Check3"_s);
    twips::place(m_webOption, 120, 6240, 3975, 255);
    // Greyed, but it keeps its setting for a build that has the browser.
    if (!m_webViews.offersBrowser()) {
        m_webOption->setEnabled(false);
        m_webOption->setToolTip(kNoBuiltInBrowser);
    }
}

void CataloguePanel::connectControls() {
    connect(m_reloadButton, &QPushButton::clicked, this, &CataloguePanel::reloadList);
    connect(m_modList, &QListWidget::itemClicked, this, &CataloguePanel::chooseMod);
    connect(m_versionList, &QListWidget::itemClicked, this, &CataloguePanel::chooseVersion);
    connect(m_untranslatedButton, &QPushButton::clicked, this,
            &CataloguePanel::downloadUntranslated);
    connect(m_localizedButton, &QPushButton::clicked, this, &CataloguePanel::downloadLocalized);
}

void CataloguePanel::openPanel() {
    raise();
    // The probe and both reads run inside the queued action, so a second opening waits for all of
    // them before it probes again.
    m_openings.run([this](std::function<void()> finished) { loadList(shownThen(finished)); });
}

// finished runs first and pageShown is emitted after it, on every path that ends the action,
// failures included.
std::function<void()> CataloguePanel::shownThen(std::function<void()> finished) {
    return [this, finished = std::move(finished)] {
        finished();
        emit pageShown();
    };
}

void CataloguePanel::loadList(std::function<void()> finished) {
    m_probe.ProbeReachability(m_source.probeHost, this, [this, finished](bool reachable) {
        // An unreachable host replaces the list with the failure row and marks the update time as
        // failed; finished still runs, so the queue is not held up.
        if (!reachable) {
            m_modList->clear();
            m_modList->addItem(kListFailed);
            m_updateTime->setText(kUpdateTimeFailed);
            finished();
            return;
        }
        // A page read whole but without a section leaves its display as it
        // is; one that could not be read is a failure, as when the probe
        // fails.
        m_source.readPage(this, [this, finished](const bulletin::PageRead& timePage) {
            if (const std::optional<QString> time = updateTimeOf(timePage.text))
                m_updateTime->setText(kUpdateTimePrefix + *time);
            else if (timePage.failed)
                m_updateTime->setText(kUpdateTimeFailed);
            // The list comes from a second read of its own, started only after the time page has
            // been handled.
            m_source.readPage(this, [this, finished](const bulletin::PageRead& listPage) {
                fillModList(listPage);
                finished();
            });
        });
    });
}

void CataloguePanel::reloadList() {
    // Unlike the opening, a reload does not probe the host first. It also resets the version list
    // to its placeholder before it refills the MODs.
    m_reloads.run([this](std::function<void()> queued) {
        const auto finished = shownThen(std::move(queued));
        m_source.readPage(this, [this, finished](const bulletin::PageRead& page) {
            m_versionList->clear();
            m_versionList->addItem(kChooseModFirst);
            fillModList(page);
            finished();
        });
    });
}

void CataloguePanel::fillModList(const bulletin::PageRead& page) {
    m_modList->clear();
    // There are three cases: a parsed list replaces the rows; a failed read shows the failure row;
    // a read without the section leaves the list empty, because clear has already run.
    if (const std::optional<QStringList> names = modListOf(page.text))
        m_modList->addItems(*names);
    else if (page.failed)
        m_modList->addItem(kListFailed);
}

void CataloguePanel::chooseMod() {
    m_modChoices.run([this](std::function<void()> queued) {
        const auto finished = shownThen(std::move(queued));
        m_source.fetchPage(this, [this, finished](const QString& page) {
            // The selection is read when the page arrives, not at the click, so a selection
            // changed in the meantime is the one that gets looked up.
            const ModBlock block = modBlockOf(page, ui::selectedText(m_modList));
            m_versionList->clear();
            // A MOD with several versions only fills the version list. One with a single version
            // shows its details at once and enables the downloads. A missing one leaves the
            // version list empty.
            switch (block.kind) {
            case ModBlock::Kind::VersionList:
                m_versionList->addItems(block.versions);
                break;
            case ModBlock::Kind::SingleVersion:
                showDetails(block.details);
                enableDownloads();
                break;
            case ModBlock::Kind::Missing:
                break;
            }
            finished();
        });
    });
}

void CataloguePanel::chooseVersion() {
    m_versionChoices.run([this](std::function<void()> queued) {
        const auto finished = shownThen(std::move(queued));
        m_source.fetchPage(this, [this, finished](const QString& page) {
            // Both selections are read when the page arrives, and the downloads are enabled after
            // any version choice, whatever versionBlockOf found.
            showDetails(
                versionBlockOf(page, ui::selectedText(m_modList), ui::selectedText(m_versionList)));
            enableDownloads();
            finished();
        });
    });
}

void CataloguePanel::showDetails(const DetailFields& fields) {
    const DetailFields texts = displayTexts(fields);
    // A field overwrites its control only when displayTexts gives it a value, so a field left
    // empty keeps the text of the previous choice; the two links follow the same rule.
    for (int field = ChineseName; field <= BaseVersion; ++field)
        if (texts[field])
            m_fieldLabels[field]->setText(*texts[field]);
    if (texts[Description])
        m_description->setPlainText(*texts[Description]);
    if (texts[UntranslatedLink])
        m_untranslatedLink = *texts[UntranslatedLink];
    if (texts[LocalizedLink])
        m_localizedLink = *texts[LocalizedLink];
}

void CataloguePanel::enableDownloads() {
    m_untranslatedButton->setEnabled(true);
    m_localizedButton->setEnabled(true);
}

void CataloguePanel::downloadUntranslated() {
    handOff(m_untranslatedLink, kNoUntranslatedDownload);
}

void CataloguePanel::downloadLocalized() {
    handOff(m_localizedLink, kNoLocalizedDownload);
}

void CataloguePanel::handOff(const QString& link, const QString& noDownloadMessage) {
    // handOffOf decides from the link and the web option; the option is read at the click, so
    // ticking it affects the very next download.
    switch (handOffOf(link, checkdigit::isOn(m_webOption))) {
    case HandOff::NoDownloadMessage:
        m_dialogs.ShowMessage(noDownloadMessage);
        break;
    case HandOff::DefaultBrowser:
        m_processes.ViewIE(link);
        break;
    case HandOff::BuiltInBrowser:
        // Without its view the built-in browser cannot show the page; the
        // default browser still can.
        if (BrowserWindow* browser = browserWindow())
            browser->showAddress(link);
        else
            m_processes.ViewIE(link);
        break;
    case HandOff::Dropped:
        break;
    }
}

BrowserWindow* CataloguePanel::browserWindow() {
    // Not a child of the panel: the browser is a window of its own that can
    // lie behind the main window.
    // Without its engine (known at once when the module's file is missing, or
    // once a loading failed) there is no built-in browser.
    if (!m_webViews.offersBrowser() || m_webViews.isUnavailable())
        return nullptr;
    // Made once and kept for the panel's life; closing the window only hides it.
    if (!m_browser)
        m_browser = std::make_unique<BrowserWindow>(m_dialogs, m_processes, m_webViews);
    // The offer is refreshed here on each hand-out as well as in setDownloadOffer, so the window
    // carries the latest offer whichever comes first.
    m_browser->setDownloadOffer(m_downloadOffer);
    return m_browser.get();
}

void CataloguePanel::setDownloadOffer(std::function<bool(const QString& savedPath)> offer) {
    m_downloadOffer = std::move(offer);
    // A window not yet made takes the offer when browserWindow first makes it.
    if (m_browser)
        m_browser->setDownloadOffer(m_downloadOffer);
}
