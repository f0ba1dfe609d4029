#include "webviews/news_document_server.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// A request line and its headers; the engine sends far less.
constexpr qsizetype kLongestRequest = 16 * 1024;

// HEAD gets the document's Content-Length without its body; error replies carry an empty body and
// a length of 0.
QByteArray response(const QByteArray& status, const QByteArray& contentType, const QByteArray& body,
                    bool withBody) {
    QByteArray head = "HTTP/1.1 " + status + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Loaded once, never kept; and the news's images and links are not told
    // where the document came from.
    head += "Cache-Control: no-store\r\n";
    head += "Referrer-Policy: no-referrer\r\n";
    head += "Connection: close\r\n\r\n";
    return withBody ? head + body : head;
}

} // namespace

NewsDocumentServer::NewsDocumentServer(QObject* parent)
    : QObject(parent) {
    // Sixteen random bytes, 32 hex characters in the path.
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    m_secret = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
}

QUrl NewsDocumentServer::publish(const QString& html) {
    if (!listen())
        return {};
    m_document = html.toUtf8();
    m_address = QUrl(u"http://127.0.0.1:%1/news/%2/%3"_s.arg(m_server->serverPort())
                         .arg(QString::fromLatin1(m_secret))
                         .arg(++m_serial));
    return m_address;
}

bool NewsDocumentServer::serves(const QUrl& url) const {
    return !m_address.isEmpty() && url == m_address;
}

bool NewsDocumentServer::listen() {
    // Once made, the server object is kept, so after a failed listen later calls return false
    // without trying again.
    if (m_server)
        return m_server->isListening();
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    if (!m_server->listen(QHostAddress::LocalHost)) {
        qWarning("The news view has no port on 127.0.0.1: %s", qPrintable(m_server->errorString()));
        return false;
    }
    return true;
}

void NewsDocumentServer::readRequest(QTcpSocket* socket) {
    // Only the head matters: every answer closes the connection.
    const QByteArray received = socket->peek(kLongestRequest + 1);
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (received.size() > kLongestRequest)
            socket->abort();
        return;
    }
    // A missing part becomes an empty array, which gets 405 below.
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    // Later data on the same connection must not produce a second answer.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    answer(socket, requestLine.value(0), requestLine.value(1));
}

void NewsDocumentServer::answer(QTcpSocket* socket, const QByteArray& method,
                                const QByteArray& target) {
    const bool head = method == "HEAD";
    if (method != "GET" && !head) {
        socket->write(response("405 Method Not Allowed", "text/plain", {}, false));
    } else if (!m_address.isEmpty() && target == m_address.path(QUrl::FullyEncoded).toLatin1()) {
        // The charset is stated, so one that the fragment names for itself
        // (a GB2312 meta tag, say) does not garble the text.
        socket->write(response("200 OK", "text/html; charset=utf-8", m_document, !head));
    } else {
        socket->write(response("404 Not Found", "text/plain", {}, false));
    }
    // Pending bytes are written before the socket closes; its disconnected signal then deletes it.
    socket->disconnectFromHost();
}
