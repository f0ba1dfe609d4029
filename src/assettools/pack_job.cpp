/*
 * Starts the game's packer on a source folder and an archive, then polls every 50 ms by process
 * name until no packer runs; from then on each tick lets finishingStep choose, from the kept
 * output path and the open-folder option, whether to open the folder, shorten the path or stop.
 */
#include "assettools/pack_job.h"

#include "assettools/asset_rules.h"
#include "launcher/game_installation.h"
#include "platform/desktop_services.h"

#include <QTimer>

using namespace Qt::StringLiterals;

PackJob::PackJob(DesktopServices& services, std::function<bool()> openFolderWanted, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_openFolderWanted(std::move(openFolderWanted))
    , m_timer(new QTimer(this)) {
    m_timer->setObjectName(u"Timer5"_s);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &PackJob::tick);
}

void PackJob::start(const QString& toolPath, const QString& sourceFolder,
                    const QString& archivePath, const QString& outputFolder) {
    // An argument list, never a command line: paths with blanks, quotes or
    // any other characters reach the tool as they are.
    if (!toolPath.isEmpty())
        m_services.RunProgram(toolPath, {sourceFolder, archivePath}, WindowStyle::ShowCurrent);
    m_outputPath = outputFolder;
    m_timer->start();
}

bool PackJob::isMonitoring() const {
    return m_timer->isActive();
}

void PackJob::tick() {
    // Any running process of that name counts, not only the one started here, so the job stays
    // busy while one runs.
    if (m_services.exitproc(game::kPackerExecutable)) {
        emit toolRunning();
        return;
    }
    emit toolEnded();
    switch (assettools::finishingStep(m_outputPath, m_openFolderWanted())) {
    case assettools::FinishingStep::OpenFolder:
        m_timer->stop();
        m_services.OpenFolderWindow(m_outputPath);
        break;
    case assettools::FinishingStep::CutBack:
        // The timer keeps running, so the next tick decides again on the shorter path and sends
        // toolEnded once more.
        m_outputPath.chop(1);
        break;
    case assettools::FinishingStep::Stop:
        m_timer->stop();
        break;
    }
}
