#pragma once

#include "bulletin/bulletin_source.h"
#include "config/control_setting.h"

#include "ui/panel.h"

class DesktopServices;
class LinkLabel;
class NewsPage;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QWebEngineProfile;
class QWebEngineView;

// The news panel (Frame10): the news view, which shows the bulletin page's
// news fragment as a document, two links, a reminder to buy the game, the
// refresh button and the box that skips the news at the next start.
class NewsPanel : public ui::Panel, public config::SettingsOwner {
    Q_OBJECT
public:
    // newsText is the window's holder of the text last written into the view.
    NewsPanel(DesktopServices& services, const BulletinSource& source, QPlainTextEdit& newsText,
              QWidget* parent = nullptr);
    ~NewsPanel() override;

    void openPanel() override;

    // Reads the page's news fragment anew and makes it the view's document;
    // without the section the view ends blank. The refresh button runs it,
    // and so does the start-up unless the user switched that off.
    void loadNews();

    // Drops whatever document the view shows.
    void resetView();
    // Makes html the view's whole document, whatever its size.
    void writeDocument(const QString& html);

    QWebEngineView* newsView() const { return m_newsView; }
    QPushButton* refreshButton() const { return m_refreshButton; }
    // ShowNew, held in Check4.
    QList<config::ControlSetting> controlSettings() override;
    // Check4 ticked or greyed: the news is not read at start-up.
    bool skipsNewsAtStartUp() const;

private:
    void createControls();
    void connectControls();

    DesktopServices& m_services;
    const BulletinSource& m_source;
    QPlainTextEdit& m_newsText;
    QWebEngineProfile* m_newsProfile = nullptr;
    QWebEngineView* m_newsView = nullptr;
    NewsPage* m_newsPage = nullptr;
    LinkLabel* m_officialSiteLink = nullptr;
    LinkLabel* m_storePageLink = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QCheckBox* m_skipNewsBox = nullptr;
};
