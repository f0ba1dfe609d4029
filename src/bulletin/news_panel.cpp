#include "bulletin/news_panel.h"

#include "bulletin/sections.h"
#include "config/community_links.h"
#include "platform/desktop/processes.h"
#include "ui/check_digit_box.h"
#include "ui/first_draw.h"
#include "ui/labels.h"
#include "ui/link_label.h"
#include "ui/twips.h"
#include "ui/web_views.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kViewName = u"WebBrowser1"_s;

// Where the news view lies in the panel, and its stand-in before it.
void placeView(QWidget* view) {
    twips::place(view, 0, 120, 10575, 5895);
}

// The line saying why the engine is not used takes the top of the view's place.
constexpr int kNoteHeight = 300;

} // namespace

NewsPanel::NewsPanel(Processes& processes, const BulletinSource& source, QPlainTextEdit& newsText,
                     webviews::ModuleLoader& webViews, QWidget* parent)
    : ui::Panel(u"Frame10"_s, parent)
    , m_processes(processes)
    , m_source(source)
    , m_newsText(newsText)
    , m_webViews(webViews) {
    createControls();
    connectControls();
}

QList<config::ControlSetting> NewsPanel::controlSettings() {
    return {checkdigit::setting(config::kShowNew, m_skipNewsBox)};
}

bool NewsPanel::skipsNewsAtStartUp() const {
    return checkdigit::isOn(m_skipNewsBox);
}

NewsPanel::~NewsPanel() = default;

QWidget* NewsPanel::newsView() const {
    return m_view ? m_view->widget() : m_placeholder;
}

void NewsPanel::openPanel() {
    raise();
}

void NewsPanel::loadNews(std::function<void()> finished) {
    m_loads.run([this, finished = std::move(finished)](std::function<void()> loaded) {
        if (requestView())
            m_placeholder->setText(webviews::loadingText());
        m_newsText.clear();
        resetView();
        m_source.fetchPage(this, [this, finished, loaded](const QString& page) {
            showNews(page);
            if (finished)
                finished();
            loaded();
            emit newsLoaded();
        });
    });
}

void NewsPanel::showNews(const QString& page) {
    // The fragment is HTML and goes into the view as it is, tags and all.
    if (const auto news = bulletin::SectionOf(page, bulletin::kNews))
        m_newsText.setPlainText(*news);
    writeDocument(m_newsText.toPlainText());
}

void NewsPanel::resetView() {
    m_document.reset();
    if (m_view && !m_viewComing)
        m_view->showBlank();
    else if (!m_viewComing && m_placeholder)
        m_placeholder->clear();
}

void NewsPanel::writeDocument(const QString& html) {
    m_document = html;
    if (m_view && !m_viewComing)
        m_view->showDocument(html);
    else if (!m_viewComing && m_placeholder)
        m_placeholder->setText(html);
}

void NewsPanel::createViewOnceDrawn() {
    // What is drawn reaches the screen before the engine starts loading.
    if (!m_view)
        ui::afterFirstDraw(m_placeholder, [this] { requestView(); });
}

bool NewsPanel::requestView() {
    if (m_view || m_viewComing)
        return false;
    m_viewComing = true;
    m_webViews.whenLoaded(this, [this](webviews::Module* module) {
        if (module) {
            module->createNewsView(
                m_processes, this, [this] { dropPlaceholder(); },
                // Told while the page reports it: the view goes in a later turn.
                [this] { QTimer::singleShot(0, this, [this] { engineViewFailed(); }); },
                [this](std::unique_ptr<webviews::NewsView> view) { takeView(std::move(view)); });
            return;
        }
        if (!m_webViews.withoutEngine().isEmpty()) {
            useTextViews();
            return;
        }
        m_viewComing = false;
        keepTextInPlace();
    });
    // Told at once when the module is known to be missing.
    return m_viewComing;
}

void NewsPanel::keepTextInPlace() {
    if (m_placeholder)
        m_placeholder->setText(m_document.value_or(QString()));
}

void NewsPanel::useTextViews() {
    if (!m_engineNote) {
        m_engineNote = new QLabel(this);
        m_engineNote->setObjectName(u"EngineNote"_s);
        m_engineNote->setTextFormat(Qt::PlainText);
        m_engineNote->setIndent(8);
        twips::place(m_engineNote, 0, 120, 10575, kNoteHeight);
        m_engineNote->show();
    }
    m_engineNote->setText(m_webViews.withoutEngine());
    if (m_placeholder)
        placeNewsView(m_placeholder);
    m_viewComing = true;
    m_textViews.createNewsView(
        m_processes, this, [this] { dropPlaceholder(); }, nullptr,
        [this](std::unique_ptr<webviews::NewsView> view) { takeView(std::move(view)); });
}

void NewsPanel::engineViewFailed() {
    m_webViews.engineFailed();
    m_view.reset();
    useTextViews();
}

void NewsPanel::placeNewsView(QWidget* view) {
    if (m_engineNote)
        twips::place(view, 0, 120 + kNoteHeight, 10575, 5895 - kNoteHeight);
    else
        placeView(view);
}

void NewsPanel::takeView(std::unique_ptr<webviews::NewsView> view) {
    // The stand-in stays in front until the view draws its first document,
    // so the text does not blink away while the engine starts.
    if (m_placeholder)
        m_placeholder->setObjectName(QString());
    m_view = std::move(view);
    QWidget* widget = m_view->widget();
    widget->setObjectName(kViewName);
    placeNewsView(widget);
    if (m_placeholder)
        widget->stackUnder(m_placeholder);
    widget->show();
    // The first document goes in a turn of its own, as the view's other
    // steps did; what is written meanwhile becomes that document.
    QTimer::singleShot(0, this, [this] { showFirstDocument(); });
}

void NewsPanel::showFirstDocument() {
    m_viewComing = false;
    if (m_document)
        m_view->showDocument(*m_document);
    else
        m_view->showBlank();
}

void NewsPanel::dropPlaceholder() {
    delete m_placeholder;
    m_placeholder = nullptr;
}

void NewsPanel::createControls() {
    // The news view's stand-in: a plain text in its place, as the view shows
    // a text without markup.
    m_placeholder = new QLabel(this);
    m_placeholder->setObjectName(kViewName);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setWordWrap(true);
    m_placeholder->setMargin(8);
    m_placeholder->setAutoFillBackground(true);
    QPalette paper = m_placeholder->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    m_placeholder->setPalette(paper);
    placeView(m_placeholder);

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
            [this] { m_processes.ViewIE(community::kOfficialSite); });
    connect(m_storePageLink, &LinkLabel::clicked, this,
            [this] { m_processes.ViewIE(community::kStorePage); });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { loadNews(); });
}
