#include "platform/processes/watched_program.h"

#include <QProcess>

namespace processes {
namespace {

class ChildProgram final : public WatchedProgram {
public:
    explicit ChildProgram(std::unique_ptr<QProcess> process)
        : m_process(std::move(process)) {}

    ~ChildProgram() override {
        // QProcess ends a child that still runs when it goes; the tool must
        // go on, so its QProcess is let go and cleans up once the tool ends.
        if (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(0))
            return;
        QProcess* running = m_process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    }

    State state() const override {
        if (m_process->state() != QProcess::NotRunning)
            return State::Running;
        if (m_process->error() == QProcess::FailedToStart ||
            m_process->exitStatus() == QProcess::CrashExit)
            return State::Failed;
        return State::Exited;
    }

    int exitCode() const override { return m_process->exitCode(); }

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace

std::unique_ptr<WatchedProgram> startWatched(const QString& program, const QStringList& arguments,
                                             WindowStyle style, const QString& workingFolder) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workingFolder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    prepareWindow(*process, style);
    // Read-only: the tool gets no input; its output is forwarded, not read.
    process->start(QIODevice::ReadOnly);
    return std::make_unique<ChildProgram>(std::move(process));
}

} // namespace processes
