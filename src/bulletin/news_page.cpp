#include "bulletin/news_page.h"

#include <QWebEngineSettings>

namespace {

// Stands in for a new window a link asked for: its first navigation is the
// link's address, which goes to the default browser; then it goes away.
class NewWindowCatcher : public QWebEnginePage {
public:
    NewWindowCatcher(DesktopServices& services, QObject* parent)
        : QWebEnginePage(parent)
        , m_services(services) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        m_services.ViewIE(url.toString());
        deleteLater();
        return false;
    }

private:
    DesktopServices& m_services;
};

} // namespace

NewsPage::NewsPage(DesktopServices& services, QObject* parent)
    : QWebEnginePage(parent)
    , m_services(services) {
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

bool NewsPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        // ViewIE drops every address that is not http:// or https://.
        m_services.ViewIE(url.toString());
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* NewsPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(m_services, this);
}
