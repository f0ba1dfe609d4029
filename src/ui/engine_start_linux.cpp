/*
 * Linux answers: root is an effective user id of zero, and the helper has no file extension.
 */
#include "ui/engine_start.h"

#include <unistd.h>

namespace webviews {

bool runsAsRoot() {
    return geteuid() == 0;
}

QString helperFileName() {
    return QStringLiteral("QtWebEngineProcess");
}

} // namespace webviews
