#include "webviews/web_views_module.h"

#include "webviews/download_saver.h"
#include "webviews/news_page.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QUrl kBlankPage(u"about:blank"_s);

// The news view: its own profile, off the record, so that nothing of the
// remote news is kept on disk.
class EngineNewsView final : public webviews::NewsView {
public:
    // Takes profile over.
    EngineNewsView(Processes& processes, QWebEngineProfile* profile, QWidget* parent,
                   std::function<void()> firstLoaded, std::function<void()> failed)
        : m_profile(profile)
        , m_view(new QWebEngineView(parent)) {
        m_profile->setParent(nullptr);
        m_page = new NewsPage(processes, m_profile, m_view);
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page,
                         [firstLoaded = std::move(firstLoaded)]() mutable {
                             if (const auto run = std::exchange(firstLoaded, nullptr))
                                 run();
                         });
        // A render process that crashed, was killed or never came up leaves
        // the view empty for good.
        QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_page,
                         [failed = std::move(failed)]() mutable {
                             if (const auto run = std::exchange(failed, nullptr))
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
    // Takes profile over.
    EngineBrowserView(Dialogs& dialogs, QWebEngineProfile* profile, const QString& downloadFolder,
                      const webviews::DownloadProgress& progress, QWidget* parent)
        : m_profile(profile)
        , m_downloads(new DownloadSaver(dialogs, downloadFolder, progress.completed))
        , m_view(new QWebEngineView(parent)) {
        m_profile->setParent(nullptr);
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

// Runs steps one after the other, each in a turn of the event loop of its
// own, so that the window answers between them; the rest is dropped when
// context goes.
void runInTurns(QObject* context, std::vector<std::function<void()>> steps, std::size_t next = 0) {
    if (next == steps.size())
        return;
    QTimer::singleShot(0, context, [context, steps = std::move(steps), next]() mutable {
        steps[next]();
        runInTurns(context, std::move(steps), next + 1);
    });
}

// A profile of its own for each view, made in a turn of its own: the first
// one starts the engine in the process, which waits for the engine's helper
// processes to come up. Until a view takes it over, it goes with parent.
QWebEngineProfile* makeProfile(QWidget* parent) {
    return new QWebEngineProfile(parent);
}

} // namespace

WebViewsModule::WebViewsModule() {
    // The program's window is up before its first web view exists. Drawn
    // through Qt Quick's default, as a texture, the view would make Qt create
    // the shown window anew (it blinks, and gets another native handle);
    // drawn by Qt Quick's software renderer, it paints like any widget, and
    // the engine composes its pages without the graphics card.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void WebViewsModule::createNewsView(Processes& processes, QWidget* parent,
                                    std::function<void()> firstLoaded, std::function<void()> failed,
                                    std::function<void(std::unique_ptr<webviews::NewsView>)> made) {
    auto profile = std::make_shared<QPointer<QWebEngineProfile>>();
    runInTurns(parent, {[parent, profile] { *profile = makeProfile(parent); },
                        [&processes, parent, profile, firstLoaded = std::move(firstLoaded),
                         failed = std::move(failed), made = std::move(made)]() mutable {
                            made(std::make_unique<EngineNewsView>(processes, profile->data(),
                                                                  parent, std::move(firstLoaded),
                                                                  std::move(failed)));
                        }});
}

void WebViewsModule::createBrowserView(
    Dialogs& dialogs, const QString& downloadFolder, webviews::DownloadProgress progress,
    QWidget* parent, std::function<void(std::unique_ptr<webviews::BrowserView>)> made) {
    auto profile = std::make_shared<QPointer<QWebEngineProfile>>();
    runInTurns(parent, {[parent, profile] { *profile = makeProfile(parent); },
                        [&dialogs, downloadFolder, progress = std::move(progress), parent, profile,
                         made = std::move(made)] {
                            made(std::make_unique<EngineBrowserView>(
                                dialogs, profile->data(), downloadFolder, progress, parent));
                        }});
}
