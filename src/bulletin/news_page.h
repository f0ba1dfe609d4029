#pragma once

#include "platform/desktop_services.h"

#include <QWebEnginePage>

// The page of the news view. The news is remote HTML, so it is rendered with
// scripts off, and a link clicked in it opens in the default browser (web
// addresses only) instead of replacing the news in the view.
class NewsPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit NewsPage(DesktopServices& services, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // A link that asks for a new window is handed to the default browser too.
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    DesktopServices& m_services;
};
