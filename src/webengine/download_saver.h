#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DesktopServices;
class QWebEngineDownloadRequest;

// Saves the files that pages of the built-in browser download: asks where to
// put each one (the download folder suggested), reports the progress of the
// running downloads and says when one has finished or failed.
class DownloadSaver : public QObject {
    Q_OBJECT
public:
    DownloadSaver(DesktopServices& services, const QString& downloadFolder,
                  QObject* parent = nullptr);

    // Takes a request of the profile's downloadRequested: accepted into the
    // chosen place, or cancelled when the user chose none.
    void save(QWebEngineDownloadRequest* request);

signals:
    // What runs, and its share done in percent (-1 while sizes are unknown).
    void progressChanged(const QString& text, int percent);
    // No download runs any more.
    void allFinished();

private:
    void reportProgress();
    void settle(QWebEngineDownloadRequest* request);

    DesktopServices& m_services;
    QString m_downloadFolder;
    QList<QPointer<QWebEngineDownloadRequest>> m_running;
    // The chosen file of each running download, by download id: when a
    // transfer breaks, the engine restarts it as a new request of the same id.
    QHash<quint32, QString> m_targets;
};
