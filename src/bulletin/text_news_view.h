#pragma once

#include "ui/web_views.h"

class DesktopServices;

// The web views of a build without the browser engine (the Windows build
// made with MinGW, for which Qt WebEngine does not exist): the news is drawn
// by Qt's rich text (headings, paragraphs, lists, tables, links, colours),
// its pictures fetched by the program's own page fetch, and its links go to
// the default browser as the engine's news view sends them. There is no
// built-in browser: download pages go to the default browser.
namespace bulletin {

class TextViews : public webviews::Module {
public:
    std::unique_ptr<webviews::NewsView> createNewsView(DesktopServices& services, QWidget* parent,
                                                       std::function<void()> firstLoaded) override;
    std::unique_ptr<webviews::BrowserView> createBrowserView(DesktopServices& services,
                                                             const QString& downloadFolder,
                                                             webviews::DownloadProgress progress,
                                                             QWidget* parent) override;
};

} // namespace bulletin
