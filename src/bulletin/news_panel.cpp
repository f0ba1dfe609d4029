#include "bulletin/news_panel.h"

#include "bulletin/news_page.h"
#include "bulletin/sections.h"
#include "config/community_links.h"
#include "platform/desktop_services.h"
#include "ui/check_digit_box.h"
#include "ui/labels.h"
#include "ui/link_label.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

NewsPanel::NewsPanel(DesktopServices& services, const BulletinSource& source,
                     QPlainTextEdit& newsText, QWidget* parent)
    : ui::Panel(u"Frame10"_s, parent)
    , m_services(services)
    , m_source(source)
    , m_newsText(newsText) {
    createControls();
    connectControls();
}

QList<config::ControlSetting> NewsPanel::controlSettings() {
    return {checkdigit::setting(config::kShowNew, m_skipNewsBox)};
}

bool NewsPanel::skipsNewsAtStartUp() const {
    return checkdigit::isOn(m_skipNewsBox);
}

NewsPanel::~NewsPanel() {
    // A page must go before its profile.
    delete m_newsView;
    delete m_newsProfile;
}

void NewsPanel::openPanel() {
    raise();
}

void NewsPanel::loadNews() {
    m_newsText.clear();
    resetView();
    // The fragment is HTML and goes into the view as it is, tags and all.
    if (const auto news = bulletin::SectionOf(m_source.fetchPage(), bulletin::kNews))
        m_newsText.setPlainText(*news);
    writeDocument(m_newsText.toPlainText());
}

void NewsPanel::resetView() {
    m_newsPage->showBlank();
}

void NewsPanel::writeDocument(const QString& html) {
    m_newsPage->showDocument(html);
}

void NewsPanel::createControls() {
    // A profile of the news alone: it serves the view its documents, and
    // being off the record it keeps nothing of the remote news on disk.
    m_newsProfile = new QWebEngineProfile(this);
    m_newsView = new QWebEngineView(this);
    m_newsView->setObjectName(u"WebBrowser1"_s);
    m_newsPage = new NewsPage(m_services, m_newsProfile, m_newsView);
    m_newsView->setPage(m_newsPage);
    twips::place(m_newsView, 0, 120, 10575, 5895);

    m_officialSiteLink = new LinkLabel(u"更多资讯请看Starbound官网"_s, this);
    m_officialSiteLink->setObjectName(u"Label45"_s);
    twips::move(m_officialSiteLink, 120, 6120);
    m_officialSiteLink->adjustSize();

    ui::addLabel(this, u"Label48"_s, u"请支持作者，购买正版游戏！"_s, 3120, 6120, Qt::red);

    m_storePageLink = new LinkLabel(u"Steam"_s, this);
    m_storePageLink->setObjectName(u"Label44"_s);
    twips::move(m_storePageLink, 5520, 6120);
    m_storePageLink->adjustSize();

    m_refreshButton = new QPushButton(u"Refresh"_s, this);
    m_refreshButton->setObjectName(u"Command28"_s);
    twips::place(m_refreshButton, 7080, 6120, 975, 255);

    m_skipNewsBox = new QCheckBox(u"下次启动时不读取资讯"_s, this);
    m_skipNewsBox->setObjectName(u"Check4"_s);
    twips::place(m_skipNewsBox, 8280, 6120, 2295, 255);
}

void NewsPanel::connectControls() {
    connect(m_officialSiteLink, &LinkLabel::clicked, this,
            [this] { m_services.ViewIE(community::kOfficialSite); });
    connect(m_storePageLink, &LinkLabel::clicked, this,
            [this] { m_services.ViewIE(community::kStorePage); });
    connect(m_refreshButton, &QPushButton::clicked, this, &NewsPanel::loadNews);
}
