#include "webviews/news_page.h"

#include "platform/desktop/processes.h"
#include "webviews/news_document_server.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace {

const QUrl kBlankPage(u"about:blank"_s);

// With scripts off, a link is followed only on the user's click (or key);
// such a link goes to the default browser, which takes web addresses only.
bool handOverClickedLink(Processes& processes, const QUrl& url,
                         QWebEnginePage::NavigationType type) {
    if (type != QWebEnginePage::NavigationTypeLinkClicked)
        return false;
    processes.ViewIE(url.toString());
    return true;
}

// Stands in for a new window the news asked for: its first navigation, when
// it is a clicked link, goes to the default browser; then it goes away.
class NewWindowCatcher : public QWebEnginePage {
public:
    NewWindowCatcher(Processes& processes, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_processes(processes) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        handOverClickedLink(m_processes, url, type);
        deleteLater();
        return false;
    }

private:
    Processes& m_processes;
};

} // namespace

NewsPage::NewsPage(Processes& processes, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_processes(processes)
    , m_documents(new NewsDocumentServer(this)) {
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

void NewsPage::showDocument(const QString& html) {
    const QUrl address = m_documents->publish(html);
    setUrl(address.isEmpty() ? kBlankPage : address);
}

void NewsPage::showBlank() {
    setUrl(kBlankPage);
}

bool NewsPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (handOverClickedLink(m_processes, url, type))
        return false;
    // Frames inside the news load what the fragment asks of them.
    if (!isMainFrame)
        return true;
    // The view shows only what the program writes into it: its own loads
    // (the only typed ones, there being no address box) of a document or
    // the blank page. A refresh, a form, a reload or a step back is refused.
    return type == NavigationTypeTyped && (url == kBlankPage || m_documents->serves(url));
}

QWebEnginePage* NewsPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(m_processes, profile(), this);
}
