#include "platform/desktop/startup_preload.h"

#include <QDBusConnection>
#include <QThread>
#include <fontconfig/fontconfig.h>

namespace startup {

// The configuration is global to the process: the font database Qt builds
// later finds it loaded.
FontConfigPreload::FontConfigPreload()
    : m_thread([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload() {
    wait();
}

void FontConfigPreload::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

void connectSessionBusAhead() {
    QThread* thread = QThread::create([] { QDBusConnection::sessionBus(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace startup
