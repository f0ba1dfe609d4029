#pragma once

#include "ui/web_views.h"

#include <QObject>

// The root of the module that holds every web view of the program, and with
// them the browser engine: the program loads it the first time it needs a
// web view (ui/web_views.h), never before.
class WebViewsModule : public QObject, public webviews::Module {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.quillmere.WebViews/3")
    Q_INTERFACES(webviews::Module)
public:
    // Made on the thread that loads the module, which need not be the
    // window's.
    WebViewsModule();

    void createNewsView(Processes& processes, QWidget* parent, std::function<void()> firstLoaded,
                        std::function<void()> failed,
                        std::function<void(std::unique_ptr<webviews::NewsView>)> made) override;
    void
    createBrowserView(Dialogs& dialogs, const QString& downloadFolder,
                      webviews::DownloadProgress progress, QWidget* parent,
                      std::function<void(std::unique_ptr<webviews::BrowserView>)> made) override;
};
