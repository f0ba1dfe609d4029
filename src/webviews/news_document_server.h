#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// Serves the news view its current document over HTTP on 127.0.0.1, from
// inside the program. A document handed to the engine as a data address may
// not pass 2 MB, and a news section that runs to the end of the page can be
// larger; an address scheme of the program's own would have to be made known
// to the engine before the application starts, when the engine is not loaded
// yet. Each document gets a new address under a random path, so an older one
// is never served in its place and nothing but the view knows where to ask.
class NewsDocumentServer : public QObject {
    Q_OBJECT
public:
    explicit NewsDocumentServer(QObject* parent = nullptr);

    // Makes html the document served, and gives its address; an empty
    // address when no port on 127.0.0.1 could be had.
    QUrl publish(const QString& html);
    // Whether url is the address of the document served now.
    bool serves(const QUrl& url) const;

private:
    bool listen();
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& target);

    QTcpServer* m_server = nullptr;
    QByteArray m_secret; // the random first part of every document's path
    QByteArray m_document;
    QUrl m_address;
    quint64 m_serial = 0;
};
