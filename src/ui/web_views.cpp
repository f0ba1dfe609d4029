#include "ui/web_views.h"

#include <QDir>
#include <QPluginLoader>

namespace webviews {

ModuleLoader::ModuleLoader(const QString& folder)
    : m_path(QDir(folder).filePath(QString::fromUtf8(QUILLMERE_WEBVIEWS_FILE)))
    , m_loader(std::make_unique<QPluginLoader>(m_path)) {
    // Unloading would pull the engine's code from under its own threads and
    // the objects it keeps to the end of the process.
    m_loader->setLoadHints(QLibrary::PreventUnloadHint);
}

ModuleLoader::~ModuleLoader() = default;

Module* ModuleLoader::module() {
    if (m_tried)
        return m_module;
    m_tried = true;
    m_module = qobject_cast<Module*>(m_loader->instance());
    if (!m_module)
        qWarning("The web views module %s cannot be loaded: %s", qPrintable(path()),
                 qPrintable(m_loader->errorString()));
    return m_module;
}

QString ModuleLoader::path() const {
    return m_path;
}

} // namespace webviews
