#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A small HTTP/1.1 server on 127.0.0.1 for tests and the demo: each path
// answers with its own status and body, after a delay, by a redirect, or
// never (a stalled transfer). It serves from the thread it lives in, while
// that thread's event loop runs: a read started on it is answered once the
// caller returns to its loop.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=gb2312";
        int delayMs = 0;
        bool stall = false;    // send the headers and body, then nothing more
        bool breakOff = false; // send the headers and body, then close early
        bool hangUp = false;   // close the connection without any answer
        QByteArray redirectTo; // a Location for a 302
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;

    void setRoute(const QString& path, const Route& route) { m_routes.insert(path, route); }
    void serve(const QString& path, const QByteArray& body, int status = 200) {
        Route route;
        route.status = status;
        route.body = body;
        setRoute(path, route);
    }
    // Requests received, by path, in order of arrival.
    const QStringList& requests() const { return m_requests; }
    int requestCount(const QString& path) const { return int(m_requests.count(path)); }

signals:
    // A request for path has arrived and is about to be answered.
    void requestReceived(const QString& path);

private:
    void onConnection();
    void answer(QTcpSocket* socket, const QString& path);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QStringList m_requests;
};
