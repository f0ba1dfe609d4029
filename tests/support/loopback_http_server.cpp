/*
 * Accepts local connections and answers each request once its header block is complete, choosing
 * the answer from the route registered for the exact request path. The path is recorded and
 * announced through requestReceived before the answer is written. Routes can stall, break off,
 * hang up, redirect or delay, and every full answer closes the connection after it is sent.
 */
#include "loopback_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

bool LoopbackHttpServer::listen(quint16 port) {
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LoopbackHttpServer::onConnection() {
    // Drains every pending connection, since one newConnection signal can stand for several. Each
    // socket deletes itself once it disconnects.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Each socket gets its own buffer, shared with its read handler, so a request split across
        // several reads is joined before it is parsed.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            // Only the header end is awaited. A request body is never read, and the buffer is
            // cleared once the request line has been taken.
            if (headerEnd < 0)
                return;
            // The path is the second space-separated word of the request line, so "GET /a?b=1
            // HTTP/1.1" gives "/a?b=1". A malformed line gives an empty path.
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QString path =
                requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
            m_requests << path;
            emit requestReceived(path);
            answer(socket, path);
        });
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QString& path) {
    Route route;
    // The lookup matches the path exactly, query included. Unknown paths get a 404 with a small
    // HTML body.
    if (m_routes.contains(path)) {
        route = m_routes.value(path);
    } else {
        route.status = 404;
        route.body = "<html><body>not here</body></html>";
    }
    if (route.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
    // A redirect only changes the reason phrase and adds Location. The status code stays
    // route.status, so the route must set 302 itself.
    if (!route.redirectTo.isEmpty()) {
        head.replace(" Status", " Found");
        head += "Location: " + route.redirectTo + "\r\n";
    }
    head += "Content-Type: " + route.contentType + "\r\n";
    if (route.stall || route.breakOff) {
        // Promise a body that never comes in full.
        head += "Content-Length: " + QByteArray::number(route.body.size() + 100000) + "\r\n\r\n";
        socket->write(head + route.body);
        if (route.breakOff)
            socket->disconnectFromHost();
        return;
    }
    head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    const QByteArray response = head + route.body;
    // The socket deletes itself on disconnect, so a delayed send checks the guard and skips a
    // socket that is already gone. The timer is tied to this server, so no send runs after the
    // server is destroyed.
    QPointer<QTcpSocket> guard(socket);
    auto send = [guard, response] {
        if (!guard)
            return;
        guard->write(response);
        guard->disconnectFromHost();
    };
    if (route.delayMs > 0)
        QTimer::singleShot(route.delayMs, this, send);
    else
        send();
}
