#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>

// A real running process whose executable carries the given name (a copy of
// sleep, for 30 s), killed when this goes. id() is 0 when it could not start.
class NamedProcess {
public:
    NamedProcess(const QTemporaryDir& folder, const QString& name) {
        const QString path = folder.filePath(name);
        if (QFile::copy(QStringLiteral("/bin/sleep"), path) &&
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            QProcess::startDetached(path, {QStringLiteral("30")}, QString(), &m_id);
    }
    ~NamedProcess() {
        if (m_id > 0)
            ::kill(pid_t(m_id), SIGKILL);
    }
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;

    qint64 id() const { return m_id; }

private:
    qint64 m_id = 0;
};
