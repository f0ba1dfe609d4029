#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

// Files of a test's temporary folders, made and read back in one line.
namespace testfiles {

// Writes content, making the folders above it first.
inline bool write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The content, or "<missing>" when the file cannot be read.
inline QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file and folder under folder (hidden ones too) with its content, a
// folder as "<folder>": what "exactly as before" is compared by.
inline QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(QDir(folder).relativeFilePath(path),
                       it.fileInfo().isDir() ? QByteArray("<folder>") : read(path));
    }
    return entries;
}

// A file in a folder that no copy can read, while this lives: a FIFO on
// Linux, a file held open without sharing on Windows.
class UnreadableFile {
public:
    explicit UnreadableFile(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
#ifdef Q_OS_WIN
        m_handle = ::CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                 GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        m_ok = m_handle != INVALID_HANDLE_VALUE;
#else
        m_ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
    }
    ~UnreadableFile() {
#ifdef Q_OS_WIN
        if (m_ok)
            ::CloseHandle(m_handle);
#endif
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    bool ok() const {
        return m_ok;
    }

private:
    bool m_ok = false;
#ifdef Q_OS_WIN
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#endif
};

} // namespace testfiles
