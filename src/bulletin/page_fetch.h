#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class QObject;

// The program's only HTTP transfer. A read never waits: it starts the GET and
// gives its outcome to a continuation, on the caller's thread, in a later
// turn of the event loop. The transfer belongs to a context object and is
// cancelled with it; the continuation then never runs.
namespace bulletin {

// Without a byte for this long, a transfer is given up.
inline constexpr std::chrono::milliseconds kTransferTimeout{20000};

// One read of a page: its text decoded in the charset asked for, and whether
// the read failed (no transfer, an HTTP error status or an empty text), so
// that a page that could not be read is told apart from one that lacks a
// section. An HTTP error status still gives its body as the text.
struct PageRead {
    QString text;
    bool failed = true;
};

using PageDone = std::function<void(PageRead)>;

// Starts a GET of url (redirects followed) and gives the decoded page to
// done, never inside this call. A malformed address fails the same way.
void ReadPage(const QString& url, const QString& charset, QObject* context, PageDone done,
              std::chrono::milliseconds transferTimeout = kTransferTimeout);

// ReadPage for a reader that only wants the text: empty on any failure other
// than an HTTP error status with a body.
void GetResponse(const QString& url, const QString& charset, QObject* context,
                 std::function<void(QString)> done,
                 std::chrono::milliseconds transferTimeout = kTransferTimeout);

// Fetches url and gives its body to done on this thread (empty on any
// failure), never inside this call. Nothing is given if context goes first.
void fetchBytes(const QString& url, QObject* context, std::function<void(QByteArray)> done,
                std::chrono::milliseconds transferTimeout = kTransferTimeout);

// content decoded in charset ("GB2312" means code page 936); "" on failure.
QString EncodingConvertor(const QByteArray& content, const QString& charset);

} // namespace bulletin
