#include "assettools/unpack_job.h"

#include "launcher/game_installation.h"
#include "platform/desktop_services.h"

#include <QTimer>

using namespace Qt::StringLiterals;

UnpackJob::UnpackJob(DesktopServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_timer(new QTimer(this)) {
    m_timer->setObjectName(u"Timer4"_s);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &UnpackJob::tick);
}

void UnpackJob::start(const QString& toolPath, const QString& archive,
                      const QString& outputFolder) {
    // An argument list, never a command line: paths with blanks, quotes or
    // any other characters reach the tool as they are.
    if (!toolPath.isEmpty())
        m_services.RunProgram(toolPath, {archive, outputFolder}, WindowStyle::ShowCurrent);
    m_timer->start();
}

bool UnpackJob::isMonitoring() const {
    return m_timer->isActive();
}

void UnpackJob::tick() {
    if (m_services.exitproc(game::kUnpackerExecutable)) {
        emit toolRunning();
        return;
    }
    m_timer->stop();
    emit toolEnded();
}
