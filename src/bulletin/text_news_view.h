#pragma once

#include "ui/web_views.h"

class Dialogs;
class Processes;

// The web views of a build without the browser engine (the Windows build
// made with MinGW, for which Qt WebEngine does not exist): the news is drawn
// by Qt's rich text (headings, paragraphs, lists, tables, links, colours),
// its pictures fetched by the program's own page fetch, and its links go to
// the default browser as the engine's news view sends them. There is no
// built-in browser: download pages go to the default browser.
namespace bulletin {

class TextViews : public webviews::Module {
public:
    // Made at once: there is no engine to start, nor to fail.
    void createNewsView(Processes& processes, QWidget* parent, std::function<void()> firstLoaded,
                        std::function<void()> failed,
                        std::function<void(std::unique_ptr<webviews::NewsView>)> made) override;
    // Never made: no browser is offered (ModuleLoader::offersBrowser).
    void
    createBrowserView(Dialogs& dialogs, const QString& downloadFolder,
                      webviews::DownloadProgress progress, QWidget* parent,
                      std::function<void(std::unique_ptr<webviews::BrowserView>)> made) override;
};

} // namespace bulletin
