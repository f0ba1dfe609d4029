#include "assettools/tool_job.h"

#include "assettools/asset_rules.h"
#include "game/game_installation.h"
#include "platform/desktop/processes.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace assettools {

const ToolJobKind& unpackJobKind() {
    static const ToolJobKind kind{u"Timer4"_s, game::kUnpackerExecutable, false};
    return kind;
}

const ToolJobKind& packJobKind() {
    static const ToolJobKind kind{u"Timer5"_s, game::kPackerExecutable, true};
    return kind;
}

ToolJob::ToolJob(Processes& processes, ToolJobKind kind, std::function<bool()> openFolderWanted,
                 QObject* parent)
    : QObject(parent)
    , m_processes(processes)
    , m_kind(std::move(kind))
    , m_openFolderWanted(std::move(openFolderWanted))
    , m_timer(new QTimer(this))
    , m_processName(m_kind.processName) {
    m_timer->setObjectName(m_kind.timerName);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &ToolJob::tick);
}

ToolJob::~ToolJob() = default;

void ToolJob::start(const ToolRun& run, const QString& outputFolder) {
    // An argument list, never a command line: paths with blanks, quotes or
    // any other characters reach the tool as they are.
    m_tool.reset();
    if (!run.program.isEmpty())
        m_tool = m_processes.RunWatchedProgram(run.program, run.arguments, WindowStyle::ShowCurrent,
                                               run.workingFolder);
    m_processName = run.processName.isEmpty() ? m_kind.processName : run.processName;
    m_outputPath = outputFolder;
    m_timer->start();
}

bool ToolJob::isMonitoring() const {
    return m_timer->isActive();
}

void ToolJob::tick() {
    // Any process of the name keeps the job busy, and so does the started
    // tool until its end has reached this program, which may come a moment
    // after it left the process table.
    if (m_processes.exitproc(m_processName) ||
        (m_tool && m_tool->state() == WatchedProgram::State::Running)) {
        emit toolRunning();
        return;
    }
    if (const std::unique_ptr<WatchedProgram> tool = std::move(m_tool)) {
        const bool exited = tool->state() == WatchedProgram::State::Exited;
        if (!exited || tool->exitCode() != 0) {
            m_timer->stop();
            emit toolFailed(exited, exited ? tool->exitCode() : 0);
            return;
        }
    }
    if (!m_kind.opensOutputFolder)
        m_timer->stop();
    emit toolEnded();
    if (m_kind.opensOutputFolder)
        finishingTick();
}

void ToolJob::finishingTick() {
    switch (finishingStep(m_outputPath, m_openFolderWanted())) {
    case FinishingStep::OpenFolder:
        m_timer->stop();
        m_processes.OpenFolderWindow(m_outputPath);
        break;
    case FinishingStep::CutBack:
        m_outputPath.chop(1);
        break;
    case FinishingStep::Stop:
        m_timer->stop();
        break;
    }
}

} // namespace assettools
