#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

// A real running process whose executable carries the given name (a copy of
// sleep, or of the test sleeper on Windows, for 30 s), killed when this goes.
// id() is 0 when it could not start.
class NamedProcess {
public:
    NamedProcess(const QTemporaryDir& folder, const QString& name) {
        const QString path = folder.filePath(name);
#ifdef Q_OS_WIN
        const QString sleeper = QStringLiteral(QUILLMERE_SLEEPER_PATH);
        const QString duration = QStringLiteral("30000");
#else
        const QString sleeper = QStringLiteral("/bin/sleep");
        const QString duration = QStringLiteral("30");
#endif
        if (QFile::copy(sleeper, path) &&
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            QProcess::startDetached(path, {duration}, QString(), &m_id);
    }
    ~NamedProcess() {
        if (m_id <= 0)
            return;
#ifdef Q_OS_WIN
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(m_id))) {
            ::TerminateProcess(process, 1);
            ::WaitForSingleObject(process, 5000);
            ::CloseHandle(process);
        }
#else
        ::kill(pid_t(m_id), SIGKILL);
#endif
    }
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;

    qint64 id() const {
        return m_id;
    }

private:
    qint64 m_id = 0;
};
