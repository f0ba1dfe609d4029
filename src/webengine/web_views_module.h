#pragma once

#include "ui/web_views.h"

#include <QObject>

// The root of the module that holds every web view of the program, and with
// them the browser engine: the program loads it the first time it needs a
// web view (ui/web_views.h), never before.
class WebViewsModule : public QObject, public webviews::Module {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.quillmere.WebViews/1")
    Q_INTERFACES(webviews::Module)
public:
    WebViewsModule();

    std::unique_ptr<webviews::NewsView> createNewsView(DesktopServices& services, QWidget* parent,
                                                       std::function<void()> firstLoaded) override;
    std::unique_ptr<webviews::BrowserView> createBrowserView(DesktopServices& services,
                                                             const QString& downloadFolder,
                                                             webviews::DownloadProgress progress,
                                                             QWidget* parent) override;
};
