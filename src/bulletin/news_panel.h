#pragma once

#include "bulletin/bulletin_source.h"
#include "config/control_setting.h"

#include "ui/panel.h"

#include <memory>
#include <optional>

class DesktopServices;
class LinkLabel;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace webviews {
class ModuleLoader;
class NewsView;
} // namespace webviews

// The news panel (Frame10): the news view, which shows the bulletin page's
// news fragment as a document, two links, a reminder to buy the game, the
// refresh button and the box that skips the news at the next start.
//
// The news view is a web view, whose engine is loaded only when the view is
// made: by the first news load, or once the window is up (createViewOnceDrawn).
// Until then a plain text stands in its place.
class NewsPanel : public ui::Panel, public config::SettingsOwner {
    Q_OBJECT
public:
    // newsText is the window's holder of the text last written into the view.
    NewsPanel(DesktopServices& services, const BulletinSource& source, QPlainTextEdit& newsText,
              webviews::ModuleLoader& webViews, QWidget* parent = nullptr);
    ~NewsPanel() override;

    void openPanel() override;

    // Reads the page's news fragment anew and makes it the view's document;
    // without the section the view ends blank. The refresh button runs it,
    // and so does the start-up unless the user switched that off.
    void loadNews();

    // Drops whatever document the view shows.
    void resetView();
    // Makes html the view's whole document, whatever its size. Before the
    // view exists, its place shows the text as it stands (what comes here
    // then are the start-up placeholders, plain text), and the view starts
    // with it as its document.
    void writeDocument(const QString& html);

    // Makes the news view once its place has been drawn: the window shows
    // first, with the text in the view's place, and the engine comes after.
    void createViewOnceDrawn();

    // The news view, or until it exists the text in its place; either is
    // named WebBrowser1.
    QWidget* newsView() const;
    QPushButton* refreshButton() const { return m_refreshButton; }
    // ShowNew, held in Check4.
    QList<config::ControlSetting> controlSettings() override;
    // Check4 ticked or greyed: the news is not read at start-up.
    bool skipsNewsAtStartUp() const;

private:
    void createControls();
    void connectControls();
    // Makes the news view; false when the web views module cannot be loaded.
    bool createView();
    void dropPlaceholder();

    DesktopServices& m_services;
    const BulletinSource& m_source;
    QPlainTextEdit& m_newsText;
    webviews::ModuleLoader& m_webViews;
    std::unique_ptr<webviews::NewsView> m_view;
    QLabel* m_placeholder = nullptr;
    // The document the view starts with; nothing: a blank view.
    std::optional<QString> m_firstDocument;
    LinkLabel* m_officialSiteLink = nullptr;
    LinkLabel* m_storePageLink = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QCheckBox* m_skipNewsBox = nullptr;
};
