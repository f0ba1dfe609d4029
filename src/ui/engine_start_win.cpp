/*
 * Windows answers: never root, and the helper file carries the .exe extension.
 */
#include "ui/engine_start.h"

namespace webviews {

bool runsAsRoot() {
    return false;
}

QString helperFileName() {
    return QStringLiteral("QtWebEngineProcess.exe");
}

} // namespace webviews
