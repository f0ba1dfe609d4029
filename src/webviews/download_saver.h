#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Dialogs;
class QWebEngineDownloadRequest;

// Saves the files that pages of the built-in browser download: asks where to
// put each one (the download folder suggested), reports the progress of the
// running downloads and says when one has finished or failed.
class DownloadSaver : public QObject {
    Q_OBJECT
public:
    // completed, when given, hears of each finished download first, and the
    // finished message is left out when it answers true.
    DownloadSaver(Dialogs& dialogs, const QString& downloadFolder,
                  std::function<bool(const QString&)> completed = {}, QObject* parent = nullptr);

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

    Dialogs& m_dialogs;
    QString m_downloadFolder;
    std::function<bool(const QString&)> m_completed;
    QList<QPointer<QWebEngineDownloadRequest>> m_running;
    // The chosen file of each running download, by download id: when a
    // transfer breaks, the engine restarts it as a new request of the same id.
    QHash<quint32, QString> m_targets;
};
