/*
 * Decides whether the embedded web engine can start and, if not, which message to show.
 * currentEngineSurroundings reads root status, sandbox switches and helper presence from the
 * system environment. engineCannotStart checks root first, then the helper, and returns an empty
 * string when neither blocks.
 */
#include "ui/engine_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace webviews {

QString engineCannotStart(const EngineSurroundings& surroundings) {
    // Root alone does not block: with the sandbox switched off, only the helper check remains.
    if (surroundings.runsAsRoot && !surroundings.sandboxOff)
        return u"以管理员（root）身份运行时无法启动内置浏览器，资讯以文字显示。"_s;
    if (!surroundings.helperFound)
        return u"找不到内置浏览器的组件 QtWebEngineProcess，资讯以文字显示。"_s;
    return {};
}

QString engineFailedText() {
    return u"内置浏览器未能启动，资讯以文字显示。"_s;
}

bool sandboxSwitchedOff(const QProcessEnvironment& environment) {
    // Set at all, whatever its value, as the engine reads it.
    if (environment.contains(u"QTWEBENGINE_DISABLE_SANDBOX"_s))
        return true;
    // The flags are split on spaces, so "--foo --no-sandbox" counts but "--no-sandbox=1" does not.
    const QStringList flags =
        environment.value(u"QTWEBENGINE_CHROMIUM_FLAGS"_s).split(QChar(u' '), Qt::SkipEmptyParts);
    return flags.contains(u"--no-sandbox"_s);
}

QStringList helperPlaces(const QProcessEnvironment& environment) {
    const QString named = environment.value(u"QTWEBENGINEPROCESS_PATH"_s);
    // A named path replaces both default places, even when no file is there.
    if (!named.isEmpty())
        return {named};
    return {
        QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(helperFileName()),
        QDir(QCoreApplication::applicationDirPath()).filePath(helperFileName())};
}

bool helperFound(const QProcessEnvironment& environment) {
    const QStringList places = helperPlaces(environment);
    return std::any_of(places.begin(), places.end(),
                       [](const QString& place) { return QFileInfo::exists(place); });
}

EngineSurroundings currentEngineSurroundings() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return {runsAsRoot(), sandboxSwitchedOff(environment), helperFound(environment)};
}

} // namespace webviews
