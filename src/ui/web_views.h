#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class Dialogs;
class Processes;
class QPluginLoader;
class QThread;
class QWidget;

// The web views of the news panel and the built-in browser live in a module of
// their own (quillmere_webviews), which the program loads the first time it
// needs one: the browser engine and its libraries cost most of a start-up and
// much of the memory, and a window without a web view needs none of them.
// These are the module's only doors; nothing of the engine shows through them.
namespace webviews {

// A view that shows only the documents the program writes into it. Its page
// runs no scripts and cannot take the view anywhere else; a link the user
// clicks goes to the default browser (web addresses only).
class NewsView {
public:
    virtual ~NewsView() = default;
    // The view's widget: a child of the parent the view was made for, which
    // it leaves when this object goes.
    virtual QWidget* widget() const = 0;
    // Makes html the view's whole document, whatever its size.
    virtual void showDocument(const QString& html) = 0;
    // Drops whatever document the view shows.
    virtual void showBlank() = 0;
};

// A browser view whose pages raise no dialogs of their own and whose
// downloads are saved where the user chooses.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() const = 0;
    // Opens address; the empty address shows an empty page.
    virtual void open(const QUrl& address) = 0;
};

// What the downloads of a browser view report.
struct DownloadProgress {
    // What runs, and its share done in percent (-1 while sizes are unknown).
    std::function<void(const QString& text, int percent)> changed;
    // No download runs any more.
    std::function<void()> allFinished;
    // A download has finished into savedPath; true when the callee has told
    // the user about it (offered to install it), so no other message follows.
    std::function<bool(const QString& savedPath)> completed;
};

class Module {
public:
    virtual ~Module() = default;
    // Views are made in steps, each in a turn of the window's event loop of
    // its own, so that the window answers between them: the first view's
    // profile starts the engine in the process, which alone takes long.
    // made runs with the view once it is whole; nothing runs if parent goes
    // first.
    //
    // firstLoaded runs once, when the view has loaded its first document
    // (or failed to), which it then draws. failed runs once, later, if the
    // engine cannot go on drawing the view (its render process ended): the
    // view is then to be dropped, outside the call.
    virtual void createNewsView(Processes& processes, QWidget* parent,
                                std::function<void()> firstLoaded, std::function<void()> failed,
                                std::function<void(std::unique_ptr<NewsView>)> made) = 0;
    // Downloads suggest downloadFolder as their place.
    virtual void createBrowserView(Dialogs& dialogs, const QString& downloadFolder,
                                   DownloadProgress progress, QWidget* parent,
                                   std::function<void(std::unique_ptr<BrowserView>)> made) = 0;
};

// Finds the module in a folder (the program's own: beside the executable)
// and loads it when first asked. A loaded module stays for the life of the
// process: the engine cannot be started twice.
//
// Loading maps the engine's libraries and relocates them, which takes the
// better part of a second: it runs on a worker thread, so the window keeps
// answering, and the module's root is handed to the window's thread once it
// is made.
// What stands in a web view's place while the engine loads for it.
QString loadingText();

// Sets what the browser engine needs of the application before the
// application object is made, where Qt reads it: the OpenGL context Qt shares
// among its windows, which the engine draws with. Only in a build with the
// engine; nothing otherwise.
void prepareApplication();

class ModuleLoader {
public:
    // Decides at once whether the engine can start in this process
    // (ui/engine_start.h); where it cannot, the module is never loaded.
    explicit ModuleLoader(const QString& folder);
    // A module built into the program: the text views of a build without
    // the browser engine. It is there at once and offers no browser.
    explicit ModuleLoader(Module& builtIn);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Runs then on the window's thread with the module, or nullptr when it
    // cannot be loaded: at once when that is known, otherwise once the
    // libraries loaded aside. Starts the loading if it has not started.
    // Nothing runs if context goes first.
    void whenLoaded(QObject* context, std::function<void(Module*)> then);
    // The module, loaded at the first call (waiting for a loading under way);
    // nullptr when it cannot be loaded (the reason goes to the warning output
    // once).
    Module* module();
    // The libraries are being loaded aside.
    bool isLoading() const;
    // The module cannot be loaded: its file is missing (known without
    // loading), or a loading failed.
    bool isUnavailable();
    // The module's file.
    QString path() const;
    // The built-in browser can exist: only the engine's module has one, and
    // only while the engine can run.
    bool offersBrowser() const { return !m_builtIn && m_withoutEngine.isEmpty(); }
    // Why the engine is not used, as a line for the user: it cannot start in
    // this process, or it failed (engineFailed). Empty otherwise, also when
    // the module's file is missing.
    QString withoutEngine() const { return m_withoutEngine; }
    // The engine started but cannot go on: no view is made with it any more
    // (whenLoaded and module() answer nullptr from then on).
    void engineFailed();

private:
    struct Waiting {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(Module*)> then;
    };
    // Starts the worker, or settles the answer at once when the module's file
    // is missing or no module.
    void startLoading();
    // On the window's thread, once the worker is done: tells the waiting.
    void finishLoading();
    // The module, unless the engine cannot start or has failed.
    Module* usableModule() const;

    QString m_path;
    std::unique_ptr<QPluginLoader> m_loader;
    // Lives on the window's thread: the worker's end is told to it.
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<QThread> m_worker;
    std::vector<Waiting> m_waiting;
    Module* m_module = nullptr;
    QString m_withoutEngine;
    bool m_tried = false;
    bool m_builtIn = false;
};

} // namespace webviews

// The module's root names the same identifier (webviews/web_views_module.h):
// change both when these classes change, so that an older module is refused.
Q_DECLARE_INTERFACE(webviews::Module, "org.quillmere.WebViews/3")
