#pragma once

#include <QWebEnginePage>

class Processes;
class NewsDocumentServer;
class QWebEngineProfile;

// The page of the news view. The news is remote HTML, so it is rendered with
// scripts off and it is all the view ever shows: the fragment cannot take the
// view to another page (a refresh, a form, a link), and a link the user
// clicks opens in the default browser (web addresses only) instead.
class NewsPage : public QWebEnginePage {
    Q_OBJECT
public:
    // The profile must outlive the page.
    NewsPage(Processes& processes, QWebEngineProfile* profile, QObject* parent = nullptr);

    // Makes html the view's whole document, whatever its size.
    void showDocument(const QString& html);
    // Drops whatever document the view shows.
    void showBlank();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // A link that asks for a new window is handed to the default browser too.
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    Processes& m_processes;
    NewsDocumentServer* m_documents = nullptr;
};
