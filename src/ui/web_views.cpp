#include "ui/web_views.h"

#include "ui/engine_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QThread>

using namespace Qt::StringLiterals;

namespace webviews {

QString loadingText() {
    return u"正在加载…"_s;
}

void prepareApplication() {
#ifdef QUILLMERE_WEB_ENGINE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
}

ModuleLoader::ModuleLoader(const QString& folder)
    : m_path(QDir(folder).filePath(QString::fromUtf8(QUILLMERE_WEBVIEWS_FILE)))
    , m_receiver(std::make_unique<QObject>())
    , m_withoutEngine(engineCannotStart(currentEngineSurroundings())) {}

ModuleLoader::ModuleLoader(Module& builtIn)
    : m_receiver(std::make_unique<QObject>())
    , m_module(&builtIn)
    , m_tried(true)
    , m_builtIn(true) {}

ModuleLoader::~ModuleLoader() {
    // The libraries cannot be left half loaded under a thread that goes on.
    if (m_worker)
        m_worker->wait();
}

void ModuleLoader::whenLoaded(QObject* context, std::function<void(Module*)> then) {
    if (m_tried && !m_worker) {
        then(usableModule());
        return;
    }
    m_waiting.push_back({context, context != nullptr, std::move(then)});
    startLoading();
}

Module* ModuleLoader::module() {
    startLoading();
    if (m_worker)
        finishLoading();
    return usableModule();
}

Module* ModuleLoader::usableModule() const {
    return m_withoutEngine.isEmpty() ? m_module : nullptr;
}

bool ModuleLoader::isLoading() const {
    return m_worker != nullptr;
}

bool ModuleLoader::isUnavailable() {
    if (!m_tried && (!m_withoutEngine.isEmpty() || !QFileInfo(m_path).isFile()))
        startLoading();
    return m_tried && !m_worker && !usableModule();
}

void ModuleLoader::startLoading() {
    if (m_tried)
        return;
    m_tried = true;
    // Loaded, the module would start the engine and the engine end the
    // process: the views are left to the caller's text.
    if (!m_withoutEngine.isEmpty()) {
        qWarning("The browser engine is not started: %s", qPrintable(m_withoutEngine));
        finishLoading();
        return;
    }
    // A folder without the module answers at once, without a thread.
    if (!QFileInfo(m_path).isFile()) {
        qWarning("The web views module %s cannot be loaded: there is no such file",
                 qPrintable(path()));
        finishLoading();
        return;
    }
    // Made only now: it looks the file up, which the start-up need not wait
    // for. Unloading would pull the engine's code from under its own threads
    // and the objects it keeps to the end of the process.
    m_loader = std::make_unique<QPluginLoader>(m_path);
    m_loader->setLoadHints(QLibrary::PreventUnloadHint);
    // The dynamic linker does the long part; it has its own lock, and the
    // loader object is not touched by anyone else until the worker is done.
    // The root is made there too, and lives on the window's thread from
    // then on.
    m_worker.reset(QThread::create([loader = m_loader.get(), home = QThread::currentThread()] {
        if (!loader->load())
            return;
        if (QObject* root = loader->instance())
            root->moveToThread(home);
    }));
    QObject::connect(m_worker.get(), &QThread::finished, m_receiver.get(),
                     [this] { finishLoading(); });
    m_worker->start();
}

void ModuleLoader::finishLoading() {
    if (m_worker) {
        m_worker->wait();
        m_worker.reset();
        // instance() gives the root the worker made; without the libraries
        // it would try again here, on the window's thread.
        if (m_loader->isLoaded())
            m_module = qobject_cast<Module*>(m_loader->instance());
        if (!m_module)
            qWarning("The web views module %s cannot be loaded: %s", qPrintable(path()),
                     qPrintable(m_loader->errorString()));
    }
    // What a call made here adds is told by that call.
    std::vector<Waiting> waiting = std::exchange(m_waiting, {});
    for (Waiting& each : waiting)
        if (!each.hasContext || each.context)
            each.then(usableModule());
}

void ModuleLoader::engineFailed() {
    if (!m_builtIn && m_withoutEngine.isEmpty())
        m_withoutEngine = engineFailedText();
}

QString ModuleLoader::path() const {
    return m_path;
}

} // namespace webviews
