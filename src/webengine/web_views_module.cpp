#include "webengine/web_views_module.h"

#include "webengine/download_saver.h"
#include "webengine/news_page.h"

#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QUrl kBlankPage(u"about:blank"_s);

// The news view: its own profile, off the record, so that nothing of the
// remote news is kept on disk.
class EngineNewsView final : public webviews::NewsView {
public:
    EngineNewsView(DesktopServices& services, QWidget* parent, std::function<void()> firstLoaded)
        : m_profile(new QWebEngineProfile)
        , m_view(new QWebEngineView(parent)) {
        m_page = new NewsPage(services, m_profile, m_view);
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page,
                         [firstLoaded = std::move(firstLoaded)]() mutable {
                             if (const auto run = std::exchange(firstLoaded, nullptr))
                                 run();
                         });
    }
    ~EngineNewsView() override {
        // A page must go before its profile.
        delete m_view;
        delete m_profile;
    }

    QWidget* widget() const override { return m_view; }
    void showDocument(const QString& html) override { m_page->showDocument(html); }
    void showBlank() override { m_page->showBlank(); }

private:
    QWebEngineProfile* m_profile;
    QPointer<QWebEngineView> m_view;
    NewsPage* m_page = nullptr;
};

// A page that never interrupts the user with its own dialogs: alerts vanish,
// prompts are cancelled and confirmations (also "leave this page?") go ahead.
// A link meant for a new window opens in this one, so that download links
// with a target still work.
class SilentPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return true; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

// The built-in browser's view: a profile of its own keeps its downloads apart
// from the news view's.
class EngineBrowserView final : public webviews::BrowserView {
public:
    EngineBrowserView(DesktopServices& services, const QString& downloadFolder,
                      const webviews::DownloadProgress& progress, QWidget* parent)
        : m_profile(new QWebEngineProfile)
        , m_downloads(new DownloadSaver(services, downloadFolder, progress.completed))
        , m_view(new QWebEngineView(parent)) {
        m_view->setPage(new SilentPage(m_profile, m_view));
        QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_downloads,
                         &DownloadSaver::save);
        if (progress.changed)
            QObject::connect(m_downloads, &DownloadSaver::progressChanged, m_downloads,
                             progress.changed);
        if (progress.allFinished)
            QObject::connect(m_downloads, &DownloadSaver::allFinished, m_downloads,
                             progress.allFinished);
    }
    ~EngineBrowserView() override {
        // A page must go before its profile, and the profile cancels running
        // downloads as it goes, which nobody is to report any more.
        delete m_view;
        delete m_downloads;
        delete m_profile;
    }

    QWidget* widget() const override { return m_view; }
    void open(const QUrl& address) override {
        m_view->setUrl(address.isEmpty() ? kBlankPage : address);
    }

private:
    QWebEngineProfile* m_profile;
    DownloadSaver* m_downloads;
    QPointer<QWebEngineView> m_view;
};

} // namespace

WebViewsModule::WebViewsModule() {
    // The program's window is up before its first web view exists. Drawn
    // through Qt Quick's default, as a texture, the view would make Qt create
    // the shown window anew (it blinks, and gets another native handle);
    // drawn by Qt Quick's software renderer, it paints like any widget, and
    // the engine composes its pages without the graphics card.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine still expects the OpenGL context that Qt shares among its
    // windows. Qt makes it when asked before the application object exists,
    // but then at every start, also of a program that never shows a web view;
    // so the program asks nothing, and the module has it made here, before its
    // first engine object, the way Qt's older initialisation call did (it
    // warns that this is late, and carries on).
    if (!QOpenGLContext::globalShareContext())
        QtWebEngineQuick::initialize();
}

std::unique_ptr<webviews::NewsView>
WebViewsModule::createNewsView(DesktopServices& services, QWidget* parent,
                               std::function<void()> firstLoaded) {
    return std::make_unique<EngineNewsView>(services, parent, std::move(firstLoaded));
}

std::unique_ptr<webviews::BrowserView>
WebViewsModule::createBrowserView(DesktopServices& services, const QString& downloadFolder,
                                  webviews::DownloadProgress progress, QWidget* parent) {
    return std::make_unique<EngineBrowserView>(services, downloadFolder, progress, parent);
}
