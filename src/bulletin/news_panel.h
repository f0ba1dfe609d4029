#pragma once

#include "bulletin/action_queue.h"
#include "bulletin/bulletin_source.h"
#include "bulletin/text_news_view.h"
#include "config/control_setting.h"

#include "ui/panel.h"

#include <functional>
#include <memory>
#include <optional>

class Processes;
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
// asked for: by the first news load, or once the window is up
// (createViewOnceDrawn). The engine's libraries load aside, and the view is
// made in steps once they are in; until it shows its first document a plain
// text stands in its place. Where the engine cannot start in this process, or
// fails once started, the news is drawn by the text view instead, under a line
// that says why.
class NewsPanel : public ui::Panel, public config::SettingsOwner {
    Q_OBJECT
public:
    // newsText is the window's holder of the text last written into the view.
    NewsPanel(Processes& processes, const BulletinSource& source, QPlainTextEdit& newsText,
              webviews::ModuleLoader& webViews, QWidget* parent = nullptr);
    ~NewsPanel() override;

    void openPanel() override;

    // Reads the page's news fragment anew and makes it the view's document;
    // without the section the view ends blank. The refresh button runs it,
    // and so does the start-up unless the user switched that off. The page
    // arrives in a later turn; finished runs once it is shown. A load asked
    // for while one reads starts once that one is done.
    void loadNews(std::function<void()> finished = {});

    // Drops whatever document the view shows.
    void resetView();
    // Makes html the view's whole document, whatever its size. Before the
    // view is asked for, its place shows the text as it stands (what comes
    // here then are the start-up placeholders, plain text); while the engine
    // loads, the place keeps its text. The view starts with the last document
    // written as its own.
    void writeDocument(const QString& html);

    // Asks for the news view once its place has been drawn: the window shows
    // first, with the text in the view's place, and the engine comes after.
    void createViewOnceDrawn();

    // The news view, or until it exists the text in its place; either is
    // named WebBrowser1.
    QWidget* newsView() const;
    // The line saying why the news is drawn without the engine (EngineNote),
    // or nullptr while the engine is used or not yet asked.
    QLabel* engineNote() const { return m_engineNote; }
    QPushButton* refreshButton() const { return m_refreshButton; }
    // ShowNew, held in Check4.
    QList<config::ControlSetting> controlSettings() override;
    // Check4 ticked or greyed: the news is not read at start-up.
    bool skipsNewsAtStartUp() const;

signals:
    // A load of the news has ended and its document is written.
    void newsLoaded();

private:
    void createControls();
    void connectControls();
    void showNews(const QString& page);
    // Loads the engine aside, unless the view is made or coming, and makes
    // the view once it is in; true when this call started the loading.
    bool requestView();
    // Puts the view in its place, under the stand-in, and gives it its first
    // document in a later turn of the event loop.
    void takeView(std::unique_ptr<webviews::NewsView> view);
    void showFirstDocument();
    // Without the module the text written last stays in the view's place.
    void keepTextInPlace();
    // Without the engine: the text view, and the line saying why.
    void useTextViews();
    // The engine's view cannot go on: it goes, and the text view comes.
    void engineViewFailed();
    void placeNewsView(QWidget* view);
    void dropPlaceholder();

    Processes& m_processes;
    const BulletinSource& m_source;
    QPlainTextEdit& m_newsText;
    webviews::ModuleLoader& m_webViews;
    bulletin::TextViews m_textViews;
    bulletin::ActionQueue m_loads;
    std::unique_ptr<webviews::NewsView> m_view;
    QLabel* m_placeholder = nullptr;
    QLabel* m_engineNote = nullptr;
    // The document written last, which a view starts with; nothing: a blank
    // view.
    std::optional<QString> m_document;
    // The engine loads for the view, or the view is being made, or it has not
    // had its first document yet.
    bool m_viewComing = false;
    LinkLabel* m_officialSiteLink = nullptr;
    LinkLabel* m_storePageLink = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QCheckBox* m_skipNewsBox = nullptr;
};
