#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether the browser engine can start in this process, decided before it is
// tried: where it cannot, starting it ends the whole process (Chromium refuses
// root with its sandbox on; Qt stops when its helper process is missing), so
// the program keeps to its text views instead.
namespace webviews {

// What the engine's start depends on.
struct EngineSurroundings {
    bool runsAsRoot = false;
    // The user turned the sandbox off: QTWEBENGINE_DISABLE_SANDBOX set, or
    // --no-sandbox among QTWEBENGINE_CHROMIUM_FLAGS.
    bool sandboxOff = false;
    // QtWebEngineProcess is where Qt looks for it.
    bool helperFound = true;
};

// Why the engine cannot start, as the line the news area shows; empty when it
// can.
QString engineCannotStart(const EngineSurroundings& surroundings);

// The line for an engine that was started but failed (its render process
// ended before it drew the news).
QString engineFailedText();

// The sandbox switched off in environment, read as Qt WebEngine reads it.
bool sandboxSwitchedOff(const QProcessEnvironment& environment);

// Where Qt looks for its helper process: QTWEBENGINEPROCESS_PATH alone when
// set, otherwise Qt's folder of helper programs and the executable's folder.
QStringList helperPlaces(const QProcessEnvironment& environment);
bool helperFound(const QProcessEnvironment& environment);

// This process's: its user, its environment, Qt's places.
EngineSurroundings currentEngineSurroundings();

// Per system: the process runs with root's rights (never on Windows, where
// the engine's sandbox does not refuse an administrator).
bool runsAsRoot();
// The helper's file name.
QString helperFileName();

} // namespace webviews
