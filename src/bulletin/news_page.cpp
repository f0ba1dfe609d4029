#include "bulletin/news_page.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kDocumentScheme = QByteArrayLiteral("quillmere-news");
const QUrl kBlankPage(u"about:blank"_s);

// With scripts off, a link is followed only on the user's click (or key);
// such a link goes to the default browser, which takes web addresses only.
bool handOverClickedLink(DesktopServices& services, const QUrl& url,
                         QWebEnginePage::NavigationType type) {
    if (type != QWebEnginePage::NavigationTypeLinkClicked)
        return false;
    services.ViewIE(url.toString());
    return true;
}

// Stands in for a new window the news asked for: its first navigation, when
// it is a clicked link, goes to the default browser; then it goes away.
class NewWindowCatcher : public QWebEnginePage {
public:
    NewWindowCatcher(DesktopServices& services, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_services(services) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        handOverClickedLink(m_services, url, type);
        deleteLater();
        return false;
    }

private:
    DesktopServices& m_services;
};

} // namespace

// Serves the page's current document at an address of its own. A document
// handed to the engine as a data address may not pass 2 MB, and a news
// section that runs to the end of the page can be larger. Each document gets
// a new address, so an older one is never served in its place.
class NewsDocumentServer : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QUrl publish(const QString& html) {
        m_document = html.toUtf8();
        m_address = QUrl(QString::fromLatin1(kDocumentScheme) + u':' + QString::number(++m_serial));
        return m_address;
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestUrl() != m_address) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(m_document);
        body->open(QIODevice::ReadOnly);
        // The charset is stated, so one that the fragment names for itself
        // (a GB2312 meta tag, say) does not garble the text.
        job->reply(QByteArrayLiteral("text/html; charset=utf-8"), body);
    }

private:
    QByteArray m_document;
    QUrl m_address;
    quint64 m_serial = 0;
};

void NewsPage::registerDocumentScheme() {
    if (!QWebEngineUrlScheme::schemeByName(kDocumentScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kDocumentScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path); // "quillmere-news:3"
    QWebEngineUrlScheme::registerScheme(scheme);
}

NewsPage::NewsPage(DesktopServices& services, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_services(services)
    , m_documents(new NewsDocumentServer(this)) {
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    profile->installUrlSchemeHandler(kDocumentScheme, m_documents);
}

void NewsPage::showDocument(const QString& html) {
    setUrl(m_documents->publish(html));
}

void NewsPage::showBlank() {
    setUrl(kBlankPage);
}

bool NewsPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (handOverClickedLink(m_services, url, type))
        return false;
    // Frames inside the news load what the fragment asks of them.
    if (!isMainFrame)
        return true;
    // The view shows only what the program writes into it: its own loads
    // (the only typed ones, there being no address box) of a document or
    // the blank page. A refresh, a form, a reload or a step back is refused.
    return type == NavigationTypeTyped &&
           (url == kBlankPage || url.scheme() == QLatin1StringView(kDocumentScheme));
}

QWebEnginePage* NewsPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(m_services, profile(), this);
}
